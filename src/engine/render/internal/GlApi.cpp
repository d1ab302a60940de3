/*
 * Fills the GlApi table by asking SDL for each function by name. Load() runs Resolve() once per
 * entry, and Resolve() stores the pointer and remembers the first name that came back null. This
 * has to happen with the OpenGL context current and before a GlDevice is built, because that
 * constructor calls through the table at once.
 */
#include "engine/render/internal/GlApi.h"

#include <SDL2/SDL_video.h>

namespace engine::render_internal {

namespace {

// F is deduced from the slot, so the cast gives each pointer its own signature without spelling it
// out. A null result is stored too, replacing whatever an earlier load left there.
template <typename F> bool Resolve(F& slot, const char* name, std::string& missing) {
    slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    // Keeps the first failure: if glFinish and glUniform1f are both absent, missing stays
    // "glFinish".
    if (!slot && missing.empty()) missing = name;
    return slot != nullptr;
}

} // namespace

// Clearing missing first means that it is empty after a success, even when the same string is
// passed again after a failure.
bool GlApi::Load(std::string& missing) {
    missing.clear();
    bool ok = true;
    // Resolve() stands left of && so that it runs even after a failure; the other way round,
    // entries after the first missing one would not be looked up.
    auto load = [&](auto& slot, const char* name) { ok = Resolve(slot, name, missing) && ok; };
    load(GetString, "glGetString");
    load(GetIntegerv, "glGetIntegerv");
    load(GetError, "glGetError");
    load(Viewport, "glViewport");
    load(Scissor, "glScissor");
    load(ClearColor, "glClearColor");
    load(Clear, "glClear");
    load(Enable, "glEnable");
    load(Disable, "glDisable");
    load(BlendFuncSeparate, "glBlendFuncSeparate");
    load(PixelStorei, "glPixelStorei");
    load(ReadPixels, "glReadPixels");
    load(Finish, "glFinish");
    load(GenTextures, "glGenTextures");
    load(DeleteTextures, "glDeleteTextures");
    load(BindTexture, "glBindTexture");
    load(ActiveTexture, "glActiveTexture");
    load(TexImage2D, "glTexImage2D");
    load(TexSubImage2D, "glTexSubImage2D");
    load(TexParameteri, "glTexParameteri");
    load(GenBuffers, "glGenBuffers");
    load(DeleteBuffers, "glDeleteBuffers");
    load(BindBuffer, "glBindBuffer");
    load(BufferData, "glBufferData");
    load(BufferSubData, "glBufferSubData");
    load(GenVertexArrays, "glGenVertexArrays");
    load(DeleteVertexArrays, "glDeleteVertexArrays");
    load(BindVertexArray, "glBindVertexArray");
    load(EnableVertexAttribArray, "glEnableVertexAttribArray");
    load(VertexAttribPointer, "glVertexAttribPointer");
    load(DrawElements, "glDrawElements");
    load(DrawArrays, "glDrawArrays");
    load(CreateShader, "glCreateShader");
    load(DeleteShader, "glDeleteShader");
    load(ShaderSource, "glShaderSource");
    load(CompileShader, "glCompileShader");
    load(GetShaderiv, "glGetShaderiv");
    load(GetShaderInfoLog, "glGetShaderInfoLog");
    load(CreateProgram, "glCreateProgram");
    load(DeleteProgram, "glDeleteProgram");
    load(AttachShader, "glAttachShader");
    load(BindAttribLocation, "glBindAttribLocation");
    load(LinkProgram, "glLinkProgram");
    load(GetProgramiv, "glGetProgramiv");
    load(GetProgramInfoLog, "glGetProgramInfoLog");
    load(UseProgram, "glUseProgram");
    load(GetUniformLocation, "glGetUniformLocation");
    load(Uniform1i, "glUniform1i");
    load(Uniform4f, "glUniform4f");
    load(Uniform1f, "glUniform1f");
    load(GenFramebuffers, "glGenFramebuffers");
    load(DeleteFramebuffers, "glDeleteFramebuffers");
    load(BindFramebuffer, "glBindFramebuffer");
    load(FramebufferTexture2D, "glFramebufferTexture2D");
    load(CheckFramebufferStatus, "glCheckFramebufferStatus");
    load(BlitFramebuffer, "glBlitFramebuffer");
    return ok;
}

} // namespace engine::render_internal
