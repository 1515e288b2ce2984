#include "server/Pages.h"

#include "server/EntityTag.h"

#include <QFile>

#include <stdexcept>

// Outside any namespace, as the resources' own function is.
static void initPagesResources() { Q_INIT_RESOURCE(pages); }

namespace server {

namespace {

// Where each file is served, where the resources hold it, and what it is.
struct PageSource {
    const char* path;
    const char* resource;
    const char* contentType;
};
const PageSource PageTable[] = {
    {"/", ":/pages/index.html", "text/html; charset=utf-8"},
    {"/pancarte.css", ":/pages/pancarte.css", "text/css; charset=utf-8"},
    {"/pancarte.js", ":/pages/pancarte.js", "text/javascript; charset=utf-8"},
    {"/planche.jpg", ":/pages/planche.jpg", "image/jpeg"},
    {"/icone.png", ":/pages/icone.png", "image/png"},
};

} // namespace

Pages Pages::load()
{
    initPagesResources();
    Pages out;
    for (const PageSource& source : PageTable) {
        QFile file(QString::fromLatin1(source.resource));
        if (!file.open(QIODevice::ReadOnly))
            throw std::logic_error(std::string("resource missing from the program: ") + source.resource);
        const QByteArray bytes = file.readAll();
        Page page{source.path, source.contentType, std::string(bytes.constData(), std::size_t(bytes.size())), {}};
        page.tag = contentTag(page.bytes);
        out.pages_.push_back(std::move(page));
    }
    return out;
}

const Page* Pages::find(std::string_view path) const
{
    for (const Page& page : pages_)
        if (page.path == path)
            return &page;
    return nullptr;
}

} // namespace server
