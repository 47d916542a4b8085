#pragma once
// JNI backends of the Java bridge (private to the platform layer).

#include "engine/platform/JavaBridge.h"

#include <memory>
#include <string>

namespace engine::detail {

// A JVM inside this process with the engine's Java side and the given class path on its class
// path. A process can create only one JVM: later calls reuse it (a different class path is
// reported as an error). Null with the reason when no JVM can be started.
std::shared_ptr<JavaBackend> StartDesktopJvm(const std::string& classPath, std::string& error);

#ifdef __ANDROID__
// SDL's JNI environment and the app's class loader.
std::shared_ptr<JavaBackend> AndroidJni(std::string& error);
// One vibration through the system vibrator; false with the reason logged when it fails.
bool AndroidVibrate(int milliseconds);
// The screen's edges that the system bars and the display cutout take, in pixels; false when the
// window has no insets yet.
bool AndroidSafeAreaInsets(int& top, int& bottom, int& left, int& right);
#endif

// UTF-8 <-> UTF-16, the encodings of the two sides (JNI's "modified UTF-8" mangles characters
// outside the basic plane, so strings cross as UTF-16). Invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace engine::detail
