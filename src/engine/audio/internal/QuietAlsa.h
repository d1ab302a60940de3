// alsa-lib writes its own lines to stderr when it finds no sound card ("ALSA lib confmisc.c: cannot find
// card '0'", and more). SDL reports the failure itself, so while the device is being opened those lines
// only drown the one line the engine prints. SDL loads alsa-lib at run time; so does this, and only if
// it is there.
#pragma once

namespace engine::internal {

class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    // alsa-lib's snd_lib_error_handler_t and snd_lib_error_set_handler.
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                             ...);
    using SetHandler = int (*)(Handler);

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

} // namespace engine::internal
