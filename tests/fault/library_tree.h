#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace twe::test {

// Every entry below a directory by its relative path: a file's bytes, or
// "<dir>" for a directory. Names and bytes the core generates anew on every
// run (ids, version and restore stamps, times) are replaced by placeholders,
// so that two runs of one operation on two copies of a library compare equal.
using Tree = std::map<std::string, std::string>;

// Replaces generated tokens, except those in `kept` (the ones the library
// already held before the operation).
class Normaliser {
public:
  explicit Normaliser(std::set<std::string> kept) : kept_(std::move(kept)) {}
  // The generated tokens that `text` holds.
  static std::set<std::string> tokens(const std::string& text);
  std::string operator()(const std::string& text) const;

private:
  std::set<std::string> kept_;
};

// The tree below `base`, leaving out the relative paths in `skipped`.
Tree read_tree(const std::filesystem::path& base, const Normaliser& normalise,
               const std::set<std::string>& skipped);

// Every generated token of the tree below `base`, in names and contents.
std::set<std::string> tree_tokens(const std::filesystem::path& base);

// Copies the tree below `from` into the existing directory `to`, keeping the
// modification times of files (the version history depends on them).
void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to,
               const std::set<std::string>& skipped);

// Finds what a failed or faulted operation left that neither the tree before
// it nor the tree after an undisturbed run explains. A file at a path that
// both trees hold must have one of their two contents; any other file must
// hold some whole content of either tree (files move, and steps after the
// fault may not have run); content that both trees keep must still be
// somewhere.
std::vector<std::string> unexplained(const Tree& before, const Tree& after, const Tree& faulted);

} // namespace twe::test
