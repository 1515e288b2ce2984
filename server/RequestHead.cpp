#include "server/RequestHead.h"

#include <functional>
#include <new>
#include <utility>

namespace server {

bool hasBody(MHD_Connection* connection)
{
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return (length && std::string_view(length) != "0")
           || MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

RequestHead headOf(MHD_Connection* connection, const char* version, std::string_view target)
{
    struct Read {
        RequestHead head;
        bool lost = false;
    } read;
    read.head.version = version ? version : "";
    read.head.target = target;
    MHD_get_connection_values_n(
        connection, MHD_HEADER_KIND,
        [](void* into, MHD_ValueKind, const char* key, std::size_t keySize, const char* value,
           std::size_t valueSize) noexcept {
            auto& read = *static_cast<Read*>(into);
            // The library splits a header's line where it lies, its name before its
            // value; a line folded onto the next is joined to the name, in memory of
            // its own, which then no longer comes before the value.
            if (key && value && std::less<const char*>()(value, key + keySize))
                read.head.folded = true;
            try {
                read.head.headers.emplace_back(std::string_view(key ? key : "", key ? keySize : 0),
                                               std::string_view(value ? value : "", value ? valueSize : 0));
                return MHD_YES;
            } catch (...) {
                read.lost = true;
                return MHD_NO;
            }
        },
        &read);
    if (read.lost)
        throw std::bad_alloc();
    return std::move(read.head);
}

} // namespace server
