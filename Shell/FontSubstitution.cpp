/*
 * Maps the font names that the style sheets use onto whichever of several CJK families are
 * installed. installedOf() filters a candidate list against the font database and keeps the
 * preference order. installFontSubstitutions() then registers the results as substitutes for the
 * sans and serif names.
 */
#include "Shell/FontSubstitution.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// Installed families first in the order of preference; families that are not installed are left out
// so that font matching does not stop at a name that resolves to nothing.
QStringList installedOf(const QStringList &candidates)
{
    // Matching ignores case, but the database's own spelling is kept, and a family is added only
    // once even when two candidates spell it differently.
    const QStringList families = QFontDatabase().families();
    QStringList found;
    for (const QString &candidate : candidates) {
        for (const QString &family : families) {
            if (family.compare(candidate, Qt::CaseInsensitive) == 0 && !found.contains(family)) {
                found << family;
                break;
            }
        }
    }
    return found;
}

} // namespace

QStringList installedChineseSansFamilies()
{
    return installedOf({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Source Han Sans SC"),
                        QStringLiteral("Droid Sans Fallback")});
}

void installFontSubstitutions()
{
    const QStringList sans = installedChineseSansFamilies();
    // The serif list ends in sans families, so serif names still find a CJK font where no serif
    // one is installed.
    const QStringList serif = installedOf({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                                           QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"),
                                           QStringLiteral("WenQuanYi Micro Hei")});
    const QStringList sansNames = {QStringLiteral("Microsoft YaHei"), QStringLiteral("Microsoft Yahei"),
                                   QStringLiteral("微软雅黑")};
    const QStringList serifNames = {QStringLiteral("宋体"), QStringLiteral("SimSun")};
    for (const QString &name : sansNames) {
        // No substitution is made when none of the candidates is installed, or when the named
        // family is itself installed and so needs none.
        if (!sans.isEmpty() && !sans.contains(name, Qt::CaseInsensitive))
            QFont::insertSubstitutions(name, sans);
    }
    for (const QString &name : serifNames) {
        if (!serif.isEmpty() && !serif.contains(name, Qt::CaseInsensitive))
            QFont::insertSubstitutions(name, serif);
    }
}
