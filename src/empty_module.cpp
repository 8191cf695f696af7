// Placeholder translation unit for a module that has no sources yet.
namespace fs::detail {
[[maybe_unused]] static const int emptyModule = 0;
}
