/*
 * Calls static Java methods through JNI, and on Android also vibrates the phone and reads its
 * screen insets. A start function yields a backend, after binding the native method through which
 * Java sends messages back. Each backend call finds the calling thread's environment, opens a
 * local reference frame, resolves class and method by name, converts the arguments to UTF-16 and
 * turns a Java exception into error text. On the desktop the process-wide JVM pointer must be set
 * by a successful start before an environment can be had; on Android SDL supplies it. Builds
 * without JNI get a desktop start function that reports an error.
 */
#include "platform/Jni.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#ifdef ENGINE_HAVE_JNI
#include <jni.h>
#ifdef __ANDROID__
#include <SDL.h>
#include <SDL_system.h>
#else
#include <dlfcn.h>
#endif
#endif

// Sections: text encodings · JNI helpers · the backend · desktop JVM · Android

namespace engine::detail {

// ---- Text encodings -------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view text) {
    // Decodes one character per pass and never fails: input that is not well-formed UTF-8 becomes
    // U+FFFD, and decoding goes on after it.
    std::u16string out;
    // The UTF-16 units never outnumber the bytes: sequences of one to three bytes give one unit,
    // four bytes give two, and a bad byte gives one.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        // The high bits of the lead byte give the sequence length: 0xE2 >> 4 is 0xE, so three
        // bytes. A continuation byte or 0xFF in this place gives 0, which is invalid.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Rejects a sequence cut off by the end of the text, which keeps the reads of text[i + k]
        // below in range.
        bool valid = length > 0 && i + length <= text.size();
        if (valid) {
            // The mask keeps the payload bits of the lead byte, 0x1F for two bytes, and each
            // continuation byte adds six more. For C3 A9, 3 shifted left by six plus 0x29 is
            // U+00E9.
            cp = length == 1 ? c : c & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                unsigned char cc = static_cast<unsigned char>(text[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            static constexpr char32_t Minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            // Minimum is indexed by length, so C0 80 decodes to 0, falls below 0x80 and is
            // refused.
            if (valid && (cp < Minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                valid = false;
        }
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Skips one byte rather than the announced length, so a good character right after a
            // broken lead byte is still read. A text ending in E2 82 yields two replacement
            // characters.
            ++i;
            continue;
        }
        i += length;
        if (cp >= 0x10000) {
            // Characters beyond 16 bits are split into a surrogate pair. U+1F600 leaves 0xF600,
            // whose upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// The reverse of Utf8ToUtf16 for well-formed text. The output is standard UTF-8, with four bytes
// for a surrogate pair, not the modified form that JNI's own UTF functions use.
std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // The length test comes before text[i + 1] is read, so a high surrogate at the very end
        // falls through to the lone surrogate case.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins the two halves: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            // The extra increment skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Picks the shortest form for the value. U+20AC is below 0x10000 and becomes E2 82 AC.
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

#ifdef ENGINE_HAVE_JNI

// ---- JNI helpers ----------------------------------------------------------------------------

namespace {

constexpr const char* GameBridgeClass = "trelix/engine/GameBridge";

// Null until StartDesktopJvm succeeds. A process can have one JVM, so the backends share this
// pointer.
JavaVM* s_vm = nullptr;

// The JNI environment of the calling thread, attaching it (as a daemon) when needed.
JNIEnv* CurrentEnv() {
#ifdef __ANDROID__
    return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
#else
    if (!s_vm) return nullptr;
    JNIEnv* env = nullptr;
    // GetEnv succeeds on a thread the JVM already knows; another thread is attached first. A
    // daemon thread does not hold up the JVM's shutdown.
    if (s_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    if (s_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
#endif
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes characters beyond
// U+FFFF differently. On failure the result is null and a Java exception is pending.
jstring NewJavaString(JNIEnv* env, std::string_view text) {
    std::u16string utf16 = Utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), jsize(utf16.size()));
}

std::string FromJavaString(JNIEnv* env, jstring text) {
    // A null Java string reads as empty, so callers can't tell the two apart.
    if (!text) return {};
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::string out = Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(chars), size_t(env->GetStringLength(text))));
    // The characters are converted before this release, since the pointer is not valid after it.
    env->ReleaseStringChars(text, chars);
    return out;
}

// Takes the pending Java exception, if any, and describes it ("java.lang.X: message").
std::string TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return {};
    // Must come before the lookups below: FindClass and the method calls are not allowed while an
    // exception is pending.
    env->ExceptionClear();
    // Stays as the description when toString can't be found or itself throws.
    std::string text = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && description) text = FromJavaString(env, description);
        // Clears whatever toString threw, so the caller gets the environment back with nothing
        // pending.
        env->ExceptionClear();
    } else {
        env->ExceptionClear();
    }
    return text;
}

// GameBridge.sendMessage: any Java thread, so it only queues.
void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring node, jstring method, jstring argument) {
    JavaBridge::SendMessage(FromJavaString(env, node), FromJavaString(env, method),
                            FromJavaString(env, argument));
}

// Binds GameBridge.sendMessage to the engine. Without the class Java cannot send messages, but
// calls into Java still work, so this only warns.
void RegisterNatives(JNIEnv* env) {
    jclass bridge = env->FindClass(GameBridgeClass);
    if (!bridge) {
        Log::Warning("JavaBridge: " + TakeException(env) + "; messages from Java will not arrive");
        return;
    }
    // The JVM matches the entry by name and signature: three strings in, nothing returned. The
    // Java declaration and the C++ parameters of NativeSendMessage have to change together with
    // it.
    JNINativeMethod methods[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&NativeSendMessage)},
    };
    if (env->RegisterNatives(bridge, methods, 1) != JNI_OK)
        Log::Warning("JavaBridge: cannot bind GameBridge.sendMessage: " + TakeException(env));
    env->DeleteLocalRef(bridge);
}

} // namespace

// ---- The backend ----------------------------------------------------------------------------

namespace {

// Holds nothing but a display name. The environment is looked up on each call, because a JNIEnv is
// valid on just one thread, so it must not be stored here.
class JniBackend final : public JavaBackend {
public:
    explicit JniBackend(std::string name) : _name(std::move(name)) {}

    // Calls a static void method whose parameters are all strings. An empty result means success;
    // each failure returns text that begins with the class and method names.
    JavaResult CallStatic(const std::string& className, const std::string& method,
                          const std::vector<std::string>& args) override {
        const std::string what = "Java call " + className + "." + method;
        JNIEnv* env = CurrentEnv();
        if (!env) return {what + " failed: this thread has no JNI environment"};
        // Every local reference of the call (the class, the strings) goes with the frame.
        if (env->PushLocalFrame(jint(args.size() + 8)) != JNI_OK)
            return {what + " failed: " + TakeException(env)};
        JavaResult result = Call(env, className, method, args, what);
        // Runs after Call has turned any exception into plain text, so no Java reference is needed
        // past this point.
        env->PopLocalFrame(nullptr);
        return result;
    }

    std::string Name() const override { return _name; }

private:
    static JavaResult Call(JNIEnv* env, const std::string& className, const std::string& method,
                           const std::vector<std::string>& args, const std::string& what) {
        std::string internalName = className;
        // JNI wants slashes in class names: java.lang.Math becomes java/lang/Math.
        std::replace(internalName.begin(), internalName.end(), '.', '/');
        // NOTE: on Android this runs on SDL's main thread, a Java thread started from the app, so
        // FindClass sees the app's classes.
        jclass cls = env->FindClass(internalName.c_str());
        if (!cls) return {what + " failed: class not found (" + TakeException(env) + ")"};

        // Builds the descriptor from the argument count, which therefore selects the overload. Two
        // arguments give (Ljava/lang/String;Ljava/lang/String;)V.
        std::string signature = "(";
        for (size_t i = 0; i < args.size(); ++i)
            signature += "Ljava/lang/String;";
        signature += ")V";
        jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
        if (!id) {
            std::string error = TakeException(env);
            env->DeleteLocalRef(cls);
            return {what + " failed: no static method " + method + signature + " (" + error + ")"};
        }
        std::vector<jvalue> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            values[i].l = NewJavaString(env, args[i]);
            // A null string means the JVM could not allocate it; the call is given up before Java
            // sees a partial argument list.
            if (!values[i].l) {
                env->DeleteLocalRef(cls);
                return {what + " failed: " + TakeException(env)};
            }
        }
        // The array form is used because the number of arguments is known only at run time.
        env->CallStaticVoidMethodA(cls, id, values.data());
        // Collects what the Java method threw. Left pending, it would upset the next JNI call on
        // this thread.
        std::string error = TakeException(env);
        // The class handle is released after each call, not cached.
        env->DeleteLocalRef(cls);
        if (!error.empty()) return {what + " failed: " + error};
        return {};
    }

    std::string _name;
};

} // namespace

// ---- Desktop JVM ----------------------------------------------------------------------------

#ifndef __ANDROID__

namespace {

std::string s_jvmClassPath;

// Tries JAVA_HOME first, then the library path given at build time, each if the file exists.
std::string JvmLibraryPath() {
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        auto path = std::filesystem::path(home) / "lib" / "server" / "libjvm.so";
        if (std::filesystem::exists(path)) return path.string();
    }
#ifdef ENGINE_JVM_LIBRARY
    if (std::filesystem::exists(ENGINE_JVM_LIBRARY)) return ENGINE_JVM_LIBRARY;
#endif
    // A bare name lets dlopen search the loader's usual directories, so a missing library shows up
    // there as a load error.
    return "libjvm.so";
}

} // namespace

std::shared_ptr<JavaBackend> StartDesktopJvm(const std::string& classPath, std::string& error) {
    static std::mutex mutex;
    // Two threads starting at once would otherwise both find s_vm null and both try to create a
    // JVM.
    std::lock_guard lock(mutex);
    if (s_vm) {
        // A running JVM is reused for the same class path. It is compared with the caller's own
        // string, not with the full path that includes the engine's jar.
        if (classPath != s_jvmClassPath) {
            error = "a JVM with the class path \"" + s_jvmClassPath +
                    "\" is already running; a process has only one";
            return nullptr;
        }
        return std::make_shared<JniBackend>("desktop JVM");
    }

    std::string library = JvmLibraryPath();
    // The JVM stays loaded for the life of the process: it cannot be created twice.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        error = "cannot load the JVM (" + std::string(dlerror()) + "); set JAVA_HOME to a JDK";
        return nullptr;
    }
    using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
    // The entry point is looked up at run time, so the engine starts on machines without a JVM and
    // this function reports the lack.
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        error = library + " has no JNI_CreateJavaVM";
        return nullptr;
    }

    std::string fullClassPath = classPath;
#ifdef ENGINE_JAVA_JAR
    // The engine's jar goes first, so its classes win over equal names. The colon is added just
    // for a non-empty path, because an empty entry would mean the current directory.
    fullClassPath = std::string(ENGINE_JAVA_JAR) + (classPath.empty() ? "" : ":" + classPath);
#endif
    // The options keep a pointer into this string, so it has to outlive the create call.
    std::string classPathOption = "-Djava.class.path=" + fullClassPath;
    JavaVMOption options[] = {
        {const_cast<char*>(classPathOption.c_str()), nullptr},
        // The JVM must not take over the process's signals (crash handlers, sanitizers, SDL).
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = jint(std::size(options));
    init.options = options;
    // An option the JVM doesn't know makes creation fail instead of being skipped.
    init.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    auto started = std::chrono::steady_clock::now();
    if (jint code = create(&s_vm, reinterpret_cast<void**>(&env), &init); code != JNI_OK) {
        // Back to null, so that CurrentEnv and a later start don't take a failed JVM for a running
        // one.
        s_vm = nullptr;
        error = "JNI_CreateJavaVM failed with code " + std::to_string(code);
        return nullptr;
    }
    // Stored after success only, since later starts compare their class path with it.
    s_jvmClassPath = classPath;
    RegisterNatives(env);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    Log::Info("JavaBridge: started a JVM in " + std::to_string(ms) + " ms with the class path " +
              fullClassPath);
    return std::make_shared<JniBackend>("desktop JVM");
}

#endif // !__ANDROID__

// ---- Android --------------------------------------------------------------------------------

#ifdef __ANDROID__

std::shared_ptr<JavaBackend> AndroidJni(std::string& error) {
    JNIEnv* env = CurrentEnv();
    if (!env) {
        error = "SDL has no JNI environment";
        return nullptr;
    }
    RegisterNatives(env);
    return std::make_shared<JniBackend>("Android JNI");
}

bool AndroidVibrate(int milliseconds) {
    JNIEnv* env = CurrentEnv();
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    // Also false when there is no activity yet. A successful SDL_AndroidGetActivity hands over a
    // local reference, which is why it is deleted at the end.
    if (!env || !activity) return false;
    bool ok = false;
    if (env->PushLocalFrame(8) == JNI_OK) {
        jclass contextClass = env->GetObjectClass(activity);
        jmethodID getService =
            env->GetMethodID(contextClass, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
        jobject vibrator =
            getService ? env->CallObjectMethod(activity, getService, env->NewStringUTF("vibrator")) : nullptr;
        // Covers a missing method, a throwing call and a device without the service; ok then stays
        // false.
        if (vibrator && !env->ExceptionCheck()) {
            // VibrationEffect since API 26; vibrate(long) is deprecated there, so it serves only
            // older phones.
            jclass vibratorClass = env->GetObjectClass(vibrator);
            jclass effectClass = env->FindClass("android/os/VibrationEffect");
            if (effectClass) {
                jmethodID oneShot =
                    env->GetStaticMethodID(effectClass, "createOneShot", "(JI)Landroid/os/VibrationEffect;");
                jmethodID vibrate =
                    env->GetMethodID(vibratorClass, "vibrate", "(Landroid/os/VibrationEffect;)V");
                constexpr jint DefaultAmplitude = -1; // VibrationEffect.DEFAULT_AMPLITUDE
                // The jlong cast matters: the values pass through a variadic call, and the J in
                // the signature makes JNI read 64 bits.
                jobject effect = oneShot ? env->CallStaticObjectMethod(effectClass, oneShot,
                                                                       jlong(milliseconds), DefaultAmplitude)
                                         : nullptr;
                if (effect && vibrate) env->CallVoidMethod(vibrator, vibrate, effect);
                ok = effect && vibrate && !env->ExceptionCheck();
            } else {
                env->ExceptionClear(); // no such class before API 26
                jmethodID vibrate = env->GetMethodID(vibratorClass, "vibrate", "(J)V");
                if (vibrate) {
                    env->CallVoidMethod(vibrator, vibrate, jlong(milliseconds));
                    ok = !env->ExceptionCheck();
                }
            }
        }
        // Done inside the frame, because the exception and its text are local references too. Once
        // keeps a phone that fails each time from filling the log.
        if (std::string error = TakeException(env); !error.empty())
            Log::Once(LogLevel::Warning, "vibration.failed", "Vibration failed: " + error);
        env->PopLocalFrame(nullptr);
    }
    env->DeleteLocalRef(activity);
    return ok;
}

// Writes the four edges and returns true only when the window insets were read; otherwise the
// caller's values stay untouched.
bool AndroidSafeAreaInsets(int& top, int& bottom, int& left, int& right) {
    JNIEnv* env = CurrentEnv();
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return false;
    bool ok = false;
    // Sixteen covers the references made below: a class and a result for each of the four object
    // calls, and a class for each of the eight edge reads.
    if (env->PushLocalFrame(16) == JNI_OK) {
        // activity.getWindow().getDecorView().getRootWindowInsets(): the system bars (API 23) and
        // the display cutout (API 28), whichever reaches further into the screen at each edge.
        auto call = [&](jobject target, const char* method, const char* signature) -> jobject {
            // A null target passes through as null, so the chain of calls needs no check between
            // its steps.
            if (!target) return nullptr;
            jmethodID id = env->GetMethodID(env->GetObjectClass(target), method, signature);
            jobject result = id ? env->CallObjectMethod(target, id) : nullptr;
            // An absent method also raises an exception. Clearing it turns an older Android
            // version into a null result and leaves the next JNI call usable.
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                return nullptr;
            }
            return result;
        };
        auto edge = [&](jobject target, const char* method) -> int {
            if (!target) return 0;
            jmethodID id = env->GetMethodID(env->GetObjectClass(target), method, "()I");
            int value = id ? env->CallIntMethod(target, id) : 0;
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                return 0;
            }
            return value;
        };
        jobject window = call(activity, "getWindow", "()Landroid/view/Window;");
        jobject decor = call(window, "getDecorView", "()Landroid/view/View;");
        jobject insets = call(decor, "getRootWindowInsets", "()Landroid/view/WindowInsets;");
        if (insets) {
            // Before API 28 this is null, and its edges then count as 0, leaving the system bars
            // alone to decide.
            jobject cutout = call(insets, "getDisplayCutout", "()Landroid/view/DisplayCutout;");
            // A bar of 80 pixels with a cutout of 96 gives 96; they overlap, so they are not
            // added.
            top = std::max(edge(insets, "getSystemWindowInsetTop"), edge(cutout, "getSafeInsetTop"));
            bottom = std::max(edge(insets, "getSystemWindowInsetBottom"), edge(cutout, "getSafeInsetBottom"));
            left = std::max(edge(insets, "getSystemWindowInsetLeft"), edge(cutout, "getSafeInsetLeft"));
            right = std::max(edge(insets, "getSystemWindowInsetRight"), edge(cutout, "getSafeInsetRight"));
            ok = true;
        }
        env->PopLocalFrame(nullptr);
    }
    env->DeleteLocalRef(activity);
    return ok;
}

#endif // __ANDROID__

#else // no JNI in this build

#ifndef __ANDROID__
// Keeps the desktop start callable in a build without JNI: it returns null with the reason, as a
// failed start does.
std::shared_ptr<JavaBackend> StartDesktopJvm(const std::string&, std::string& error) {
    error = "this build has no JNI (no JDK was found when it was configured)";
    return nullptr;
}
#endif

#endif // ENGINE_HAVE_JNI

} // namespace engine::detail
