#pragma once
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

// libjpeg's own error_exit ends the process. Ours keeps libjpeg's message and jumps
// back to the setjmp of the frame that called libjpeg; only plain data may live in
// the frames between.
namespace sign {

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

inline void leaveLibjpeg(j_common_ptr cinfo) noexcept
{
    auto* failure = reinterpret_cast<JpegFailure*>(cinfo->err);
    cinfo->err->format_message(cinfo, failure->message);
    std::longjmp(failure->jump, 1);
}

// libjpeg's standard error manager in `failure`, with leaveLibjpeg as its exit.
inline jpeg_error_mgr* jpegErrorManager(JpegFailure& failure)
{
    jpeg_error_mgr* manager = jpeg_std_error(&failure.manager);
    manager->error_exit = leaveLibjpeg;
    return manager;
}

} // namespace sign
