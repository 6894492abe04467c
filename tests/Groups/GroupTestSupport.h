/*
 * Shared helpers for the group view tests. Answers hooks MyMessageBox and PopupMenu so that boxes
 * and context menus return at once with a preset answer, and it records what they showed.
 * releaseAt delivers a single synthetic mouse release to a widget. The free functions send one
 * request through HttpUserGroupManage or HttpUserManage, spin the event loop for up to five
 * seconds on the finish signal with QSignalSpy, and read the result from that signal's arguments.
 * Both a timeout and a reply flagged as failed give an empty result or false. A test calls clear
 * and install in its per-test setup, and uninstall in cleanup, because the hooks capture the
 * Answers object.
 */
#ifndef GROUPTESTSUPPORT_H
#define GROUPTESTSUPPORT_H

// What the group view tests share: the stand-in service with a signed-in demo account (from the
// request tests), message boxes answered and recorded, context menus answered by entry text, and
// a few direct requests to set up and read the service's state.

#include "Requests/RequestTestSupport.h"

#include "NetWork/GlobalConst.h"
#include "NetWork/HttpUserGroupManage.h"
#include "NetWork/HttpUserManage.h"
#include "Shell/MyMessageBox.h"
#include "UserManagerModule/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace grouptest {

// These paths are compared by exact string equality with the path of requests the test server
// recorded, so a change in the path a request class sends breaks the counts.
const char *const kByGroup = "/sleep/patientGroup/queryPatientInfoListByGroupId";
const char *const kGroups = "/sleep/patientGroup/queryAllGroup";
const char *const kUpdate = "/sleep/patientInfo/update";
const char *const kDelete = "/sleep/patientInfo/delete";
const char *const kGroupDelete = "/sleep/patientGroup/delete";

// One recorded box: its title, its text and its MyMessageBox type, as read when the hook ran.
struct Message
{
    QString title, text;
    int type;
};

// Answers every message box (OK unless told otherwise) and every context menu (the entry whose
// text is `choose`, looked for in submenus too; none when empty), recording what they showed.
class Answers
{
public:
    // Replaces any hooks already set. Both lambdas capture this, so the object must stay alive
    // until uninstall. Each box is answered with boxAnswer as it stands when that box appears, so
    // a test can change the answer between boxes.
    void install()
    {
        MyMessageBox::setAnswerHook([this](MyMessageBox &box) {
            messages.append({box.title(), box.text(), box.messageType()});
            return boxAnswer;
        });
        // Records the menu's entries first and then picks an entry. choose is cleared after every
        // menu, so a chosen entry applies to the next menu only, and later menus return nullptr,
        // which means no entry is triggered.
        PopupMenu::setHook([this](QMenu &menu) -> QAction * {
            menus.append(entries(menu));
            QAction *picked = find(menu, choose);
            choose.clear();
            return picked;
        });
    }
    // Static because it only resets the global hooks. Recorded messages and menus are kept until
    // clear.
    static void uninstall()
    {
        MyMessageBox::setAnswerHook(nullptr);
        PopupMenu::setHook(nullptr);
    }
    // Resets the records and restores the OK answer. The hooks stay installed.
    void clear()
    {
        messages.clear();
        menus.clear();
        choose.clear();
        boxAnswer = MyMessageBox::Ok;
    }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }

    QList<Message> messages;
    QList<QStringList> menus;
    QString choose;
    int boxAnswer = MyMessageBox::Ok;

private:
    // Lists top-level entries only. A submenu becomes the single entry "menu:<title>" without its
    // own actions, and separators are not filtered out.
    static QStringList entries(const QMenu &menu)
    {
        QStringList out;
        for (QAction *a : menu.actions())
            out << (a->menu() ? QStringLiteral("menu:") + a->text() : a->text());
        return out;
    }
    // Searches depth-first: a submenu is searched before the entries that follow it, and an action
    // owning a submenu is never returned itself. With duplicate texts the first one reached wins,
    // and an empty text matches nothing.
    static QAction *find(const QMenu &menu, const QString &text)
    {
        if (text.isEmpty())
            return nullptr;
        for (QAction *a : menu.actions()) {
            if (a->menu()) {
                if (QAction *inner = find(*a->menu(), text))
                    return inner;
            } else if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }
};

// Sends only a release, with no press, through sendEvent, so the handler runs before this returns.
// pos is in w's coordinates, and buttons is NoButton because nothing is held after the release.
inline void releaseAt(QWidget *w, Qt::MouseButton button, const QPoint &pos)
{
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Direct requests for setting up and checking the service's state.
inline QList<PatientGroup> groupsOf(const QString &account)
{
    // The spy is attached before the request is sent, so an early finish signal is still caught.
    // Argument 0 is the success flag and argument 1 is the groups.
    auto *r = new HttpUserGroupManage;
    QSignalSpy spy(r, &HttpUserGroupManage::signal_queryPatientGroupFinish);
    r->queryPatientGroup(account);
    // A failure yields an empty list, which callers cannot tell apart from an account with no
    // groups.
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    return spy.first().at(1).value<QList<PatientGroup>>();
}

inline QString addGroup(const QString &name, const QString &account = QString())
{
    auto *r = new HttpUserGroupManage;
    QSignalSpy spy(r, &HttpUserGroupManage::signal_addPatientGroupFinish);
    PatientGroup g;
    g.setPatientGroupName(name);
    r->addPatientGroup(g, account);
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return QString();
    // Argument 2 of the finish signal carries the new group's id; the result is empty on failure
    // or timeout.
    return spy.first().at(2).toString();
}

// Sends one request per patient, named prefix1 to prefixN; for example, prefix "P" with count 3
// gives P1, P2 and P3. Stops at the first failure and returns false, leaving the earlier patients
// added.
inline bool addPatients(const QString &groupId, int count, const QString &prefix, const QString &account = QString())
{
    for (int i = 0; i < count; ++i) {
        PatientInfo p;
        p.setPatientGroupId(groupId);
        p.setPatientName(prefix + QString::number(i + 1));
        // Sex alternates 0, 1, 0, and so on.
        p.setPatientSex(i % 2);
        p.setDob(QStringLiteral("1970-05-06"));
        p.setHeight(170);
        p.setWeight(65);
        auto *r = new HttpUserManage;
        QSignalSpy spy(r, &HttpUserManage::signal_addPatientInfoFinish);
        r->addPatientInfo(p, account);
        if (!spy.wait(5000) || !spy.first().at(0).toBool())
            return false;
    }
    return true;
}

// The members of a group, all pages.
inline QList<PatientInfo> membersOf(const QString &groupId, const QString &account = QString())
{
    auto *r = new HttpUserManage;
    QSignalSpy spy(r, &HttpUserManage::signal_queryPatientInfoListByGroupIdOrPatientNameFinish);
    // Page 1 with a page size of 1000, so the single reply holds every member only while the group
    // has at most 1000. The list is argument 4 of the finish signal.
    r->queryPatientInfoListByGroupId(1, 1000, groupId, account);
    if (!spy.wait(5000) || !spy.first().at(0).toBool())
        return {};
    return spy.first().at(4).value<QList<PatientInfo>>();
}

inline QStringList namesOf(const QList<PatientInfo> &patients)
{
    QStringList out;
    for (const PatientInfo &p : patients)
        out << p.getPatientName();
    return out;
}

// Returns the first exact name match, so the earlier of two groups with the same name wins. The
// result is empty when no group matches.
inline QString groupIdNamed(const QList<PatientGroup> &groups, const QString &name)
{
    for (const PatientGroup &g : groups)
        if (g.getPatientGroupName() == name)
            return g.getPatientGroupId();
    return QString();
}

} // namespace grouptest

#endif // GROUPTESTSUPPORT_H
