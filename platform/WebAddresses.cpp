#include "platform/WebAddresses.h"

#include "BuildConfig.h"

#include <QUrl>

#include <array>

namespace tovik {

namespace {
constexpr std::array<const char*, 12> kArticles = {TOVIK_ARTICLE_ADDRESSES};
} // namespace

QString MakerWebAddress() { return QStringLiteral(TOVIK_MAKER_WEB); }
QString MakerMailAddress() { return QStringLiteral(TOVIK_MAKER_MAIL); }
QString SolverWebAddress() { return QStringLiteral(TOVIK_SOLVER_WEB); }
QString PuzzleSourceAddress() { return QStringLiteral(TOVIK_PUZZLES_WEB); }

QString ArticleAddress(int language)
{
    if (language < 1 || language > int(kArticles.size()))
        return {};
    return QString::fromUtf8(kArticles[std::size_t(language - 1)]);
}

QString HostOf(const QString& address)
{
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}

} // namespace tovik
