// The stand-in's version, server-time, installer and terms endpoints.

#include "StandinImpl.h"

namespace standin {

void Server::Impl::onServerTime(Ctx &c)
{
    // Returns the request's `now` value as a 64-bit integer.
    ok(c, Json::Value(Json::Int64(c.now)));
}

void Server::Impl::onLatestVersion(Ctx &c)
{
    Json::Value data;
    // Without `offerUpgrade` the reported version equals the client's own, so the client sees
    // itself as up to date.
    data["version"] = opt.offerUpgrade ? demo::kLatestVersion : demo::kClientVersion;
    data["fileName"] = demo::kInstallerName;
    ok(c, data);
}

void Server::Impl::onInstaller(Ctx &c)
{
    // The file name is whatever follows "/download/".
    const std::string name = c.req.path.substr(std::string("/download/").size());
    const std::string base = demo::kInstallerName;
    // Only the installer name with one of the three suffixes "_zh.exe", "_tw.exe" or "_en.exe" is
    // served. Any other name gets a 404.
    if (name != base + "_zh.exe" && name != base + "_tw.exe" && name != base + "_en.exe") {
        httpError(c, 404, 404, "no such file: " + name);
        return;
    }
    // A stand-in installer: a recognisable header and enough bytes for a progress bar.
    std::string body = "MZ Dovrane " + std::string(demo::kLatestVersion) + " installer (" + name + ")\n";
    // Pads with zero bytes to 256 KiB, or truncates a longer header to that size.
    body.resize(256 * 1024, '\0');
    c.res.status = 200;
    c.res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    c.res.set_content(body, "application/octet-stream");
}

void Server::Impl::onTerms(Ctx &c)
{
    const std::string lan = optional(c, "lan");
    std::string title, text;
    // Any "lan" value other than "en" or "tw", including none, gets the Simplified Chinese text.
    if (lan == "en") {
        title = "Terms of Service";
        text = "By using this service you agree to keep patient data confidential and to use the reports "
               "for screening only; they do not replace a physician's diagnosis.";
    } else if (lan == "tw") {
        title = "服務條款";
        text = "使用本服務即表示您同意對患者資料保密，報告僅供篩查參考，不能替代醫生的診斷。";
    } else {
        title = "服务条款";
        text = "使用本服务即表示您同意对患者资料保密，报告仅供筛查参考，不能替代医生的诊断。";
    }
    c.res.status = 200;
    // The title and text are fixed strings inserted as they are into a minimal HTML page.
    c.res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>"
                          + title + "</h1><p>" + text + "</p></body></html>",
                      "text/html;charset=UTF-8");
}

} // namespace standin
