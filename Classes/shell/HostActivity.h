#pragma once
// The host activity whose static methods the library calls through the engine's
// native-interface bridge, and the signatures of those methods.
namespace Qel {
namespace HostActivity {

inline constexpr const char* CLASS_NAME = "jp/qel/grillgirl/AppActivity";

inline constexpr const char* SIG_VOID = "()V";
inline constexpr const char* SIG_STRING = "(Ljava/lang/String;)V";
inline constexpr const char* SIG_STRING_STRING = "(Ljava/lang/String;Ljava/lang/String;)V";
inline constexpr const char* SIG_STRING_INT = "(Ljava/lang/String;I)V";
inline constexpr const char* SIG_INT = "(I)V";

}  // namespace HostActivity
}  // namespace Qel
