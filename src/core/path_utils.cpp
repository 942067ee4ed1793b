#include "core/path_utils.h"

#include <optional>

#include "core/exec.h"

namespace tessfold {
namespace {

bool isNameCharacter(char16_t c) noexcept {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'(' || c == u')';
}

// One %NAME% in a text: [start, end) covers both percent signs.
struct Reference {
  std::size_t start;
  std::size_t end;
  std::u16string_view name;
};

// The first reference that begins at or after `from`. A "%" that opens no
// reference is ordinary text, and the search goes on at the next character,
// so in "%%A%" the reference is the second "%" with "A%".
std::optional<Reference> findReference(std::u16string_view text, std::size_t from) {
  for (std::size_t start = text.find(u'%', from); start != std::u16string_view::npos;
       start = text.find(u'%', start + 1)) {
    std::size_t close = start + 1;
    while (close < text.size() && isNameCharacter(text[close])) ++close;
    if (close > start + 1 && close < text.size() && text[close] == u'%') {
      return Reference{start, close + 1, text.substr(start + 1, close - start - 1)};
    }
  }
  return std::nullopt;
}

// The text after the last reference, joined one element at a time: empty
// elements join nothing, so a leading "\" does not lead to a root.
Path joinElements(Path result, std::u16string_view rest) {
  std::size_t start = 0;
  for (std::size_t cut = rest.find(u'\\'); cut != std::u16string_view::npos; cut = rest.find(u'\\', start)) {
    result = result.resolve(rest.substr(start, cut - start));
    start = cut + 1;
  }
  return result.resolve(rest.substr(start));
}

}  // namespace

Path PathUtils::addEnvResolvedPath(Environment& environment, const CurrentFolders& folders, const Path& base,
                                   std::u16string_view text) {
  TESSFOLD_FRAME(kPathUtilsType, "addEnvResolvedPath");
  Path result = base;
  std::size_t position = 0;
  bool anyReference = false;
  for (auto reference = findReference(text, 0); reference; reference = findReference(text, position)) {
    anyReference = true;
    const std::optional<Text> value = environment.get(reference->name);
    if (reference->start > position) {
      result = result.resolve(text.substr(position, reference->start - position));
    }
    if (value) {
      result = result.resolveSibling(*value);
    } else {
      result = result.resolve(text.substr(reference->start, reference->end - reference->start));
    }
    position = reference->end;
  }
  if (!anyReference) {
    result = base.resolve(text);
  } else if (position < text.size()) {
    result = joinElements(std::move(result), text.substr(position));
  }
  return result.normalize().toAbsolutePath(folders);
}

Path Exec::resolvePropertyPath(const Text& key) {
  TESSFOLD_FRAME(kExecType, "resolvePropertyPath");
  const Properties& settings = getProperties();
  const auto entry = settings.find(key);
  if (entry == settings.end()) throw MissingValueFailure();
  return PathUtils::addEnvResolvedPath(environment(), run_.folders(), getExecDir(),
                                       withBackslashes(entry->second));
}

}  // namespace tessfold
