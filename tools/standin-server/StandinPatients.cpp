// The stand-in's patient and group endpoints.

#include "StandinImpl.h"

namespace standin {

// Builds one patient's JSON. The group name is looked up from the store on every call, so a
// renamed group shows at once. A patient whose group id is not found gets an empty group name
// rather than an error.
Json::Value Server::Impl::patientJson(const PatientRec &p)
{
    Json::Value v;
    v["patientId"] = p.id;
    v["patientGroupId"] = p.groupId;
    const GroupRec *g = store.group(p.groupId);
    v["patientGroupName"] = g ? g->name : std::string();
    v["patientName"] = p.name;
    v["patientSex"] = p.sex;
    v["dob"] = p.dob;
    v["patientPhone"] = p.phone;
    v["height"] = p.height;
    v["weight"] = p.weight;
    v["visitNum"] = p.visitNum;
    v["nationName"] = p.nation;
    v["occupation"] = p.occupation;
    v["remarks"] = p.remarks;
    v["accountName"] = p.account;
    return v;
}

// An empty filter matches every name. Otherwise the test is a case-insensitive substring match
// done through QString, so a filter of "li" matches both "Li Wei" and "Amelia".
bool Server::Impl::nameMatches(const std::string &name, const std::string &filter)
{
    if (filter.empty())
        return true;
    return QString::fromStdString(name).contains(QString::fromStdString(filter), Qt::CaseInsensitive);
}

// Shared by the two name queries. The account and paging checks each write their own error, and
// then answerPatients pages the patients the predicate accepts. With withChildren false only the
// named account's own patients count. With it true, so do the patients of any account that
// store.canAccess lets the named account reach.
void Server::Impl::answerPatientsByName(Ctx &c, bool withChildren)
{
    std::string account;
    Paging p;
    if (!needAccount(c, "accountName", account) || !needPaging(c, p))
        return;
    // A filter of only blanks trims to empty, so it matches every name.
    const std::string filter = trim(optional(c, "patientName"));
    answerPatients(c, p, [&](const PatientRec &pr) {
        const bool owned = pr.account == account || (withChildren && store.canAccess(account, pr.account));
        return owned && nameMatches(pr.name, filter);
    });
}

void Server::Impl::onQueryAllPatients(Ctx &c)
{
    answerPatientsByName(c, false);
}

// Lists only the named account's groups, in two passes over the store so that system groups come
// before the rest. Within each pass the store's order is kept.
void Server::Impl::onQueryGroups(Ctx &c)
{
    std::string account;
    if (!needAccount(c, "accountName", account))
        return;
    Json::Value list(Json::arrayValue);
    for (int pass = 0; pass < 2; ++pass) {          // the default group first
        for (const GroupRec &g : store.groups) {
            // Pass 0 takes only system groups and pass 1 only the others; a group of another
            // account is skipped in both passes.
            if (g.account != account || g.isSystem != (pass == 0))
                continue;
            Json::Value v;
            v["patientGroupId"] = g.id;
            v["patientGroupName"] = g.name;
            v["isSystem"] = g.isSystem;
            v["accountName"] = g.account;
            list.append(v);
        }
    }
    ok(c, list);
}

// Looks the group up by the given parameter through needOwned with Store::group. Every caller
// returns on a null result without writing a reply of its own.
GroupRec *Server::Impl::needGroup(Ctx &c, const std::string &paramName)
{
    return needOwned(c, paramName, &Store::group, "group");
}

void Server::Impl::onPatientsByGroup(Ctx &c)
{
    std::string account;
    Paging p;
    if (!needAccount(c, "accountName", account))
        return;
    GroupRec *g = needGroup(c, "patientGroupId");
    if (!g || !needPaging(c, p))
        return;
    // needGroup finds a group whatever account it belongs to, so this check is what keeps one
    // account from listing another account's group by its id.
    if (g->account != account) {
        fail(c, 400, "the group does not belong to account " + account);
        return;
    }
    // Copied out so that the predicate compares each patient against a plain string.
    const std::string groupId = g->id;
    answerPatients(c, p, [&](const PatientRec &pr) { return pr.groupId == groupId; });
}

void Server::Impl::onPatientsByName(Ctx &c)
{
    answerPatientsByName(c, true);
}

// Checks every field shared by add and update and writes into p only after all of them pass. On
// any refusal p is left untouched and an error reply has been written. p.id is never set here, so
// the caller keeps or assigns the id.
bool Server::Impl::readPatient(Ctx &c, const std::string &account, PatientRec &p)
{
    std::string groupId, name, sex, dob, height, weight;
    if (!needId(c, "patientGroupId", groupId) || !need(c, "patientName", name) || !need(c, "patientSex", sex)
        || !need(c, "dob", dob) || !need(c, "height", height) || !need(c, "weight", weight))
        return false;
    const GroupRec *g = store.group(groupId);
    if (!g) {
        fail(c, 404, "no such group: " + groupId);
        return false;
    }
    if (g->account != account) {
        fail(c, 400, "the group does not belong to account " + account);
        return false;
    }
    // A name of only blanks is refused, but the stored name keeps any blanks it has, and those
    // blanks count toward the 50-character limit.
    if (trim(name).empty() || charCount(name) > 50) {
        fail(c, 400, "the patient name must have 1 to 50 characters");
        return false;
    }
    if (sex != "0" && sex != "1") {
        fail(c, 400, "patientSex must be 1 or 0");
        return false;
    }
    // isDate checks the shape, and the QDate comparison then refuses any day after today; today
    // itself is accepted.
    if (!isDate(dob) || QDate::fromString(QString::fromStdString(dob), QStringLiteral("yyyy-MM-dd")) > QDate::currentDate()) {
        fail(c, 400, "dob must be a past date as yyyy-MM-dd");
        return false;
    }
    double h = 0, w = 0;
    // Both bounds are inclusive: a height of 10 or 250 passes, and 9.9 is refused.
    if (!parseNumber(height, h) || h < 10.0 || h > 250.0) {
        fail(c, 400, "height must be a number from 10 to 250");
        return false;
    }
    if (!parseNumber(weight, w) || w < 1.0 || w > 150.0) {
        fail(c, 400, "weight must be a number from 1 to 150");
        return false;
    }
    const std::string phone = trim(optional(c, "patientPhone"));
    // The phone is checked and stored trimmed, and an empty phone passes. For example "+86
    // 138-0000" is accepted and "(010)" is refused.
    if (charCount(phone) > 30 || phone.find_first_not_of("0123456789+- ") != std::string::npos) {
        fail(c, 400, "patientPhone may hold only digits, \"+\", \"-\" and blanks");
        return false;
    }
    const std::string remarks = optional(c, "remarks");
    const std::string visitNum = optional(c, "visitNum");
    const std::string occupation = optional(c, "occupation");
    const std::string nation = optional(c, "nationName");
    if (charCount(remarks) > 2000 || charCount(visitNum) > 50 || charCount(occupation) > 100 || charCount(nation) > 100) {
        fail(c, 400, "a text field is too long");
        return false;
    }
    p.account = account;
    p.groupId = groupId;
    p.name = name;
    // The sex is stored as a bool ("1" becomes true, "0" false), and patientJson sends that bool
    // back.
    p.sex = sex == "1";
    p.dob = dob;
    p.height = h;
    p.weight = w;
    p.phone = phone;
    p.remarks = remarks;
    p.visitNum = visitNum;
    p.occupation = occupation;
    p.nation = nation;
    return true;
}

void Server::Impl::onAddPatient(Ctx &c)
{
    std::string account;
    if (!needAccount(c, "accountName", account))
        return;
    PatientRec p;
    if (!readPatient(c, account, p))
        return;
    // The id is assigned only after validation has passed. c.dirty makes serve save the state
    // after the handler, and if that save fails serve answers 500 instead.
    p.id = store.newId();
    store.patients.push_back(p);
    ok(c, Json::Value(p.id));
    c.dirty = true;
}

PatientRec *Server::Impl::needPatient(Ctx &c)
{
    return needOwned(c, "patientId", &Store::patient, "patient");
}

void Server::Impl::onUpdatePatient(Ctx &c)
{
    std::string account;
    if (!needAccount(c, "accountName", account))
        return;
    PatientRec *p = needPatient(c);
    if (!p)
        return;
    // The fields are checked on a copy, so a refused update leaves the stored patient unchanged.
    // The copy keeps the patient's id, and its account becomes the account named in the request.
    PatientRec updated = *p;
    if (!readPatient(c, account, updated))
        return;
    *p = updated;
    // Recordings show the patient's current name.
    for (RecordingRec &r : store.recordings)
        if (r.patientId == p->id)
            r.patientName = p->name;
    ok(c);
    c.dirty = true;
}

// Reads no account parameter; needPatient decides access. Recordings that name the patient are
// left as they are, and reportJson then falls back to the name each recording stored.
void Server::Impl::onDeletePatient(Ctx &c)
{
    PatientRec *p = needPatient(c);
    if (!p)
        return;
    // The id is copied first, because erasing from the vector invalidates p.
    const std::string id = p->id;
    store.patients.erase(std::remove_if(store.patients.begin(), store.patients.end(),
                                        [&](const PatientRec &x) { return x.id == id; }),
                         store.patients.end());
    ok(c);
    c.dirty = true;
}

// Add and update share one rule: not blank after trimming, and at most 30 characters counting
// blanks.
bool Server::Impl::checkGroupName(Ctx &c, const std::string &name)
{
    if (trim(name).empty() || charCount(name) > 30) {
        fail(c, 400, "the group name must have 1 to 30 characters");
        return false;
    }
    return true;
}

void Server::Impl::onAddGroup(Ctx &c)
{
    std::string account, name;
    if (!needAccount(c, "accountName", account) || !need(c, "patientGroupName", name) || !checkGroupName(c, name))
        return;
    // Only non-system groups can be made here; asking for a system group is refused.
    if (optional(c, "isSystem") == "1") {
        fail(c, 400, "a default group cannot be added");
        return;
    }
    // Only non-system groups count toward the limit. A duplicate name is found in the same loop
    // and answered first. Both refusals use HTTP 200 with status 201 or 202 and empty-string data.
    int count = 0;
    for (const GroupRec &g : store.groups) {
        if (g.account != account)
            continue;
        // The name comparison is exact and case-sensitive, so "Ward" and "ward" can both exist.
        if (g.name == name) {
            envelope(c, 200, 201, "a group of that name exists", Json::Value(""));
            return;
        }
        if (!g.isSystem)
            ++count;
    }
    if (count >= kMaxGroupsPerAccount) {
        envelope(c, 200, 202, "the account has too many groups", Json::Value(""));
        return;
    }
    GroupRec g;
    g.id = store.newId();
    g.account = account;
    g.name = name;
    store.groups.push_back(g);
    ok(c, Json::Value(g.id));
    c.dirty = true;
}

void Server::Impl::onUpdateGroup(Ctx &c)
{
    std::string account, name;
    GroupRec *g = needGroup(c, "patientGroupId");
    // The group is looked up before the account is checked, so an unknown group id is reported
    // even when the account is also wrong.
    if (!g || !need(c, "patientGroupName", name) || !checkGroupName(c, name) || !needAccount(c, "accountName", account))
        return;
    if (g->account != account) {
        fail(c, 400, "the group does not belong to account " + account);
        return;
    }
    if (g->isSystem) {
        fail(c, 403, "the default group cannot be renamed");
        return;
    }
    // The group's own id is skipped, so renaming a group to its current name succeeds.
    for (const GroupRec &other : store.groups) {
        if (other.account == account && other.id != g->id && other.name == name) {
            fail(c, 201, "a group of that name exists");
            return;
        }
    }
    g->name = name;
    ok(c);
    c.dirty = true;
}

void Server::Impl::onDeleteGroup(Ctx &c)
{
    std::string account;
    if (!needAccount(c, "accountName", account))
        return;
    GroupRec *g = needGroup(c, "patientGroupId");
    if (!g)
        return;
    if (g->isSystem) {
        fail(c, 403, "the default group cannot be deleted");
        return;
    }
    // Patients go to the default group of the group's own account, which need not be the account
    // named in the request.
    const GroupRec *def = store.defaultGroup(g->account);
    if (!def) {
        fail(c, 500, "the account has no default group");
        return;
    }
    const std::string id = g->id, defId = def->id;
    // Its patients are kept: they move to the account's default group.
    for (PatientRec &p : store.patients)
        if (p.groupId == id)
            p.groupId = defId;
    // The patients are moved before the group is erased; if there is no default group, the earlier
    // return leaves everything unchanged.
    store.groups.erase(std::remove_if(store.groups.begin(), store.groups.end(),
                                      [&](const GroupRec &x) { return x.id == id; }),
                       store.groups.end());
    ok(c);
    c.dirty = true;
}

} // namespace standin
