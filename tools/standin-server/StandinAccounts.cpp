// The stand-in's tokens and account endpoints.

#include "StandinImpl.h"

namespace standin {

void Server::Impl::onToken(Ctx &c)
{
    // Token errors use the OAuth body of "error" and "error_description" instead of the service
    // envelope.
    auto oauthError = [&](int http, const std::string &error, const std::string &description) {
        Json::Value v;
        v["error"] = error;
        v["error_description"] = description;
        reply(c, http, v);
    };
    // A missing grant_type reads as empty and falls through to the unsupported-grant refusal.
    const std::string grant = optional(c, "grant_type");
    std::string account;
    if (grant == "password") {
        const std::string *user = param(c, "username");
        const std::string *password = param(c, "password");
        if (!user || !password || user->empty()) {
            oauthError(400, "invalid_request", "username and password are required");
            return;
        }
        const AccountRec *a = store.account(*user);
        if (!a) {
            // An unknown user gets 401, while a known user with the wrong password gets 400
            // invalid_grant.
            oauthError(401, "unauthorized", "User " + *user + " was not found");
            return;
        }
        if (a->password != *password) {
            oauthError(400, "invalid_grant", "Bad credentials");
            return;
        }
        account = a->name;
    } else if (grant == "refresh_token") {
        const std::string *token = param(c, "refresh_token");
        if (!token || token->empty()) {
            oauthError(400, "invalid_request", "refresh_token is required");
            return;
        }
        auto it = store.refreshTokens.find(*token);
        // A token is refused if it is unknown, if it has expired (an expiry equal to now counts as
        // expired), or if its account no longer exists.
        if (it == store.refreshTokens.end() || it->second.expiresAtMs <= c.now || !store.account(it->second.account)) {
            oauthError(401, "invalid_token", "Invalid refresh token: " + *token);
            return;
        }
        account = it->second.account;
        // Rotation: a refresh token is good for one renewal only.
        store.refreshTokens.erase(it);
    } else {
        oauthError(400, "unsupported_grant_type", "Unsupported grant type: " + grant);
        return;
    }
    // The lifetime is read once, so expires_in and the stored expiry agree even if the setting
    // changes at the same moment: 3600 gives an expiry of now + 3,600,000 ms.
    const int lifetime = tokenLifetimeSec.load();
    const std::string access = newToken();
    const std::string refresh = newToken();
    store.accessTokens[access] = TokenRec {account, c.now + static_cast<int64_t>(lifetime) * 1000};
    // Refresh tokens get the fixed kRefreshLifetimeMs, whatever the access lifetime is set to.
    store.refreshTokens[refresh] = TokenRec {account, c.now + kRefreshLifetimeMs};
    // Forget tokens that ran out long ago so the tables do not grow for ever.
    for (auto *tokens : {&store.accessTokens, &store.refreshTokens}) {
        for (auto it = tokens->begin(); it != tokens->end();) {
            // Only tokens that expired more than 24 hours before now are dropped. With now =
            // 100,000,000 ms the cutoff is 13,600,000 ms. The two tokens just issued expire in the
            // future and are always kept.
            if (it->second.expiresAtMs < c.now - 24LL * 3600 * 1000)
                it = tokens->erase(it);
            else
                ++it;
        }
    }
    Json::Value v;
    v["access_token"] = access;
    v["token_type"] = "bearer";
    v["refresh_token"] = refresh;
    v["expires_in"] = lifetime;
    v["scope"] = "all";
    reply(c, 200, v);
    // New tokens, and a consumed refresh token, change the stored tables, so the state is marked
    // for persisting.
    c.dirty = true;
}

void Server::Impl::onAccountStatistics(Ctx &c)
{
    std::string account;
    // needAccount sends its own refusal before returning false, so returning here is enough.
    if (!needAccount(c, "accountName", account))
        return;
    const AccountRec *a = store.account(account);
    Json::Value data;
    data["accountInfo"]["accountName"] = a->name;
    data["accountInfo"]["authorizeEndTime"] = a->authorizeEndTime;
    Json::Value list(Json::arrayValue);
    // There is one entry per report code, in kReportCodes order, and a code with no stored quota
    // counts as an empty Quota. All numbers are sent as strings, and remaining is floored at zero:
    // a total of 5 with 7 used gives "0".
    for (const char *code : kReportCodes) {
        auto q = a->quotas.find(code);
        const Quota quota = q == a->quotas.end() ? Quota() : q->second;
        Json::Value v;
        v["rkNum"] = std::to_string(quota.total);
        v["useNum"] = std::to_string(quota.used);
        v["remaining"] = std::to_string(std::max(0, quota.total - quota.used));
        v["reportCode"] = code;
        list.append(v);
    }
    data["list"] = list;
    ok(c, data);
}

void Server::Impl::onAccountInfo(Ctx &c)
{
    std::string account;
    if (!needAccount(c, "accountName", account))
        return;
    Json::Value data;
    data["accountName"] = account;
    // isParent is the string "1" when the account has at least one child account, and "0"
    // otherwise.
    data["isParent"] = store.children(account).empty() ? "0" : "1";
    data["parentAccount"] = store.account(account)->parent;
    ok(c, data);
}

void Server::Impl::onChildren(Ctx &c)
{
    std::string account;
    if (!needAccount(c, "accountName", account))
        return;
    // The account itself comes first: the pages show one entry per account, its own included.
    Json::Value list(Json::arrayValue);
    Json::Value self;
    self["accountName"] = account;
    list.append(self);
    for (const std::string &child : store.children(account)) {
        Json::Value v;
        v["accountName"] = child;
        list.append(v);
    }
    ok(c, list);
}

void Server::Impl::onChangePassword(Ctx &c)
{
    // This endpoint's callers understand 200 and 500 only, so every refusal is a 500.
    std::string account, oldPwd, pwd, rePwd;
    if (!need(c, "accountName", account, 500) || !need(c, "oldPwd", oldPwd, 500) || !need(c, "pwd", pwd, 500)
        || !need(c, "rePwd", rePwd, 500))
        return;
    AccountRec *a = store.account(account);
    // Unlike needAccount, this requires the named account to be the bearer itself, so a parent
    // cannot change a child account's password here.
    if (!a || account != c.account) {
        fail(c, 500, "only the signed-in account's own password can be changed");
        return;
    }
    if (a->password != oldPwd) {
        fail(c, 500, "the old password is wrong");
        return;
    }
    if (pwd != rePwd) {
        fail(c, 500, "the two new passwords differ");
        return;
    }
    // The checks run in order and only the first one that fails is reported. The new password
    // needs 6 to 32 by charCount and must not be blanks only once trimmed.
    if (charCount(pwd) < 6 || charCount(pwd) > 32 || trim(pwd).empty()) {
        fail(c, 500, "the new password must have 6 to 32 characters");
        return;
    }
    a->password = pwd;
    // The password has changed in the store, so the state is marked for persisting.
    ok(c);
    c.dirty = true;
}

} // namespace standin
