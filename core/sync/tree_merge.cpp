/*
 * Merges three trees with libgit2's tree merge, following renames, then settles every conflict it
 * reports as a plain index entry, so the written tree holds no conflict markers. Conflicts are
 * first copied out of the index and their stage entries removed. Each is then resolved in one of
 * three ways: by meaning for record files, by a fresh three-way text merge where all three sides
 * share path and mode, or by keeping the local side (the remote one when the local side removed
 * it). Remote texts that cannot merge go beside the local file, or into the returned copies for
 * note texts. Notes kept against a removal get their other files back from the side that kept
 * them, just before the tree is written.
 */
#include "core/sync/tree_merge.h"

#include "core/base/try.h"
#include "core/sync/meaning_merge.h"

#include <optional>
#include <set>

namespace twe::sync {
namespace {

// One stage of a conflict, with its path copied into a std::string so it outlives the removal of
// the conflict entries from the index.
struct Side {
  std::string path;
  git_oid id;
  std::uint32_t mode;
};

// An empty side lacks the file at that stage, e.g. no base when both added it, or no ours when it
// was removed locally.
struct Conflict {
  std::optional<Side> base, ours, theirs;
};

std::optional<Side> side_of(const git_index_entry* entry) {
  if (entry == nullptr) {
    return std::nullopt;
  }
  return Side{entry->path, entry->id, entry->mode};
}

// "nb/a/b.md" gives "b.md"; a path without a slash is returned whole.
std::string_view file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A path without a slash has an empty parent, so "nb" has parent "".
std::string_view parent_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// "nb/Title/Title.md" is the text of the note "nb/Title".
std::optional<std::string> note_of_markdown(std::string_view path) {
  const std::string_view package = parent_of(path);
  // The package needs a parent of its own: "nb/Title.md" has package "nb" with an empty parent, so
  // it is no note text.
  if (package.empty() || parent_of(package).empty()) {
    return std::nullopt;
  }
  if (file_name(path) != std::string(file_name(package)) + ".md") {
    return std::nullopt;
  }
  return std::string(package);
}

// Adds or replaces the stage-0 entry at `path`; entry.path borrows the string's buffer, which
// lives through the call.
base::Status add_entry(git_index* index, const std::string& path, const git_oid& id,
                       std::uint32_t mode) {
  git_index_entry entry{};
  entry.path = path.c_str();
  entry.id = id;
  entry.mode = mode;
  if (const int code = git_index_add(index, &entry); code < 0) {
    return fail_git(code);
  }
  return {};
}

// A side's text; a blob that cannot be read fails the merge rather than pass for a missing side.
base::Result<std::optional<std::string>> text_of(git_repository* repo,
                                                 const std::optional<Side>& side) {
  // An absent side yields null, not a failure.
  if (!side) {
    return std::nullopt;
  }
  return TWE_TRY(read_blob(repo, side->id));
}

// The three-way merge of a file changed on both sides, or null when the changes overlap.
// Git's tree merge also reports a conflict when it could not read a side; merging the texts
// read here again tells the two apart, and a read that fails again fails the sync.
base::Result<std::optional<git_oid>> merged_contents(git_repository* repo, const Side& base,
                                                     const Side& ours, const Side& theirs) {
  const std::string base_text = TWE_TRY(read_blob(repo, base.id));
  const std::string our_text = TWE_TRY(read_blob(repo, ours.id));
  const std::string their_text = TWE_TRY(read_blob(repo, theirs.id));
  const auto input = [](const std::string& text, const Side& side) {
    git_merge_file_input file = GIT_MERGE_FILE_INPUT_INIT;
    file.ptr = text.data();
    file.size = text.size();
    file.path = side.path.c_str();
    file.mode = side.mode;
    return file;
  };
  const git_merge_file_input ancestor = input(base_text, base);
  const git_merge_file_input mine = input(our_text, ours);
  const git_merge_file_input other = input(their_text, theirs);
  git_merge_file_result result{};
  // Null options take the default file merge settings.
  if (const int code = git_merge_file(&result, &ancestor, &mine, &other, nullptr); code < 0) {
    return fail_git(code);
  }
  std::optional<git_oid> merged;
  // Zero means the hunks overlap: `merged` stays empty and the caller falls back; the result is
  // freed on every path.
  if (result.automergeable != 0) {
    auto id = write_blob(repo, std::string(result.ptr, result.len));
    if (!id) {
      git_merge_file_result_free(&result);
      return std::unexpected(id.error());
    }
    merged = *id;
  }
  git_merge_file_result_free(&result);
  return merged;
}

// A free "{name} 冲突副本.ext" beside `path` in the merged index.
std::string copy_path_beside(git_index* index, const std::string& path) {
  const std::string_view name = file_name(path);
  const std::string_view dir = parent_of(path);
  // Example: "x.tar.gz" gives stem "x.tar" and extension ".gz"; ".hidden" has its dot at 0, so the
  // whole name is the stem and the extension is empty.
  const std::size_t dot = name.rfind('.');
  const std::string_view stem =
      dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string_view extension = stem.size() == name.size() ? "" : name.substr(stem.size());
  // For "dir/x.txt" it tries "dir/x 冲突副本.txt", then "dir/x 冲突副本 2.txt", and so on until the index
  // has no entry there.
  for (int n = 1;; ++n) {
    std::string candidate = conflict_copy_name(stem);
    if (n > 1) {
      candidate += " " + std::to_string(n);
    }
    candidate = (dir.empty() ? "" : std::string(dir) + "/") + candidate + std::string(extension);
    if (git_index_get_bypath(index, candidate.c_str(), 0) == nullptr) {
      return candidate;
    }
  }
}

// State handed to the C walk callback through its payload; `status` keeps the failure that stopped
// the walk.
struct Restore {
  git_index* index;
  std::string prefix;
  base::Status status;
};

// Adds every file of the note `package` in `tree` that the merged index lacks.
base::Status restore_package(git_repository* repo, git_index* index, const git_tree* tree,
                             const std::string& package) {
  git_tree_entry* raw_entry = nullptr;
  // A package missing from that tree, or not a folder there, leaves nothing to restore and is no
  // error.
  if (git_tree_entry_bypath(&raw_entry, tree, package.c_str()) < 0) {
    return {};
  }
  const GitHandle<git_tree_entry, git_tree_entry_free> entry(raw_entry);
  if (git_tree_entry_type(entry.get()) != GIT_OBJECT_TREE) {
    return {};
  }
  git_tree* raw_subtree = nullptr;
  if (const int code = git_tree_lookup(&raw_subtree, repo, git_tree_entry_id(entry.get()));
      code < 0) {
    return fail_git(code);
  }
  const Tree subtree(raw_subtree);
  Restore restore{index, package + "/", {}};
  git_tree_walk(
      subtree.get(), GIT_TREEWALK_PRE,
      [](const char* root, const git_tree_entry* item, void* payload) -> int {
        auto& state = *static_cast<Restore*>(payload);
        if (git_tree_entry_type(item) != GIT_OBJECT_BLOB) {
          return 0;
        }
        const std::string path = state.prefix + root + git_tree_entry_name(item);
        // Files already in the merged index keep their merged version.
        if (git_index_get_bypath(state.index, path.c_str(), 0) != nullptr) {
          return 0;
        }
        state.status =
            add_entry(state.index, path, *git_tree_entry_id(item), git_tree_entry_filemode(item));
        // Returning -1 stops the walk; the failure itself travels back through restore.status.
        return state.status ? 0 : -1;
      },
      &restore);
  return restore.status;
}

} // namespace

std::string conflict_copy_name(std::string_view name) {
  return std::string(name) + " 冲突副本";
}

base::Result<MergedTree> merge_trees(git_repository* repo, const git_tree* base,
                                     const git_tree* ours, const git_tree* theirs,
                                     bool theirs_newer) {
  // With renames found, a renamed file's conflict sides can carry different paths, which the loop
  // below checks.
  git_merge_options options = GIT_MERGE_OPTIONS_INIT;
  options.flags = GIT_MERGE_FIND_RENAMES;
  git_index* raw_index = nullptr;
  if (const int code = git_merge_trees(&raw_index, repo, base, ours, theirs, &options); code < 0) {
    return fail_git(code);
  }
  const Index index(raw_index);

  std::vector<Conflict> conflicts;
  {
    git_index_conflict_iterator* raw_iterator = nullptr;
    if (const int code = git_index_conflict_iterator_new(&raw_iterator, index.get()); code < 0) {
      return fail_git(code);
    }
    const IndexConflicts iterator(raw_iterator);
    const git_index_entry *a = nullptr, *o = nullptr, *t = nullptr;
    while (git_index_conflict_next(&a, &o, &t, iterator.get()) == 0) {
      conflicts.push_back({side_of(a), side_of(o), side_of(t)});
    }
  }
  // Every path any side uses loses its conflict stages, so each conflict is added back as a single
  // entry.
  for (const auto& conflict : conflicts) {
    for (const auto* side : {&conflict.base, &conflict.ours, &conflict.theirs}) {
      if (*side) {
        git_index_conflict_remove(index.get(), (*side)->path.c_str());
      }
    }
  }

  MergedTree merged{};
  // Notes kept against a removal, with the side whose files they keep.
  std::vector<std::pair<std::string, const git_tree*>> kept_notes;
  for (const auto& conflict : conflicts) {
    // When the local side removed the file, the remote one is kept.
    const auto& kept = conflict.ours ? *conflict.ours : *conflict.theirs;
    if (merges_by_meaning(file_name(kept.path))) {
      const auto base_text = TWE_TRY(text_of(repo, conflict.base));
      const auto our_text = TWE_TRY(text_of(repo, conflict.ours));
      const auto their_text = TWE_TRY(text_of(repo, conflict.theirs));
      // ".order.json" merges as an order; other such files merge as records, the remote's values
      // winning when `theirs_newer`. Either is stored as a plain blob.
      const std::string text =
          file_name(kept.path) == ".order.json"
              ? merge_order_text(base_text, our_text, their_text)
              : merge_record_text(base_text, our_text, their_text, theirs_newer);
      const auto id = TWE_TRY(write_blob(repo, text));
      TWE_TRY(add_entry(index.get(), kept.path, id, GIT_FILEMODE_BLOB));
      continue;
    }
    // A text merge runs only when all three sides exist at one path, with no rename, and ours and
    // theirs share a mode.
    if (conflict.base && conflict.ours && conflict.theirs && conflict.base->path == kept.path &&
        conflict.theirs->path == kept.path && conflict.ours->mode == conflict.theirs->mode) {
      const auto merged_id =
          TWE_TRY(merged_contents(repo, *conflict.base, *conflict.ours, *conflict.theirs));
      if (merged_id) {
        TWE_TRY(add_entry(index.get(), kept.path, *merged_id, kept.mode));
        continue;
      }
    }
    // No merge was possible: the kept side's content stays at its path.
    TWE_TRY(add_entry(index.get(), kept.path, kept.id, kept.mode));
    // Changed on one side, removed on the other: a note text records its note and the tree of the
    // side that has it.
    if (!conflict.ours || !conflict.theirs) {
      if (const auto note = note_of_markdown(kept.path)) {
        kept_notes.emplace_back(*note, conflict.ours ? ours : theirs);
      }
      continue;
    }
    // The remote side, present here because both ours and theirs exist.
    const Side& other = *conflict.theirs;
    if (other.path != kept.path) {
      // Both renamed it, each its own way: both places stay.
      TWE_TRY(add_entry(index.get(), other.path, other.id, other.mode));
    } else if (const auto note = note_of_markdown(kept.path)) {
      // A note text with overlapping changes stays local; the remote blob goes back to the caller
      // as the conflict copy.
      merged.copies.push_back({*note, other.id});
    } else {
      TWE_TRY(
          add_entry(index.get(), copy_path_beside(index.get(), kept.path), other.id, other.mode));
    }
  }
  // Runs after all conflicts, and restore_package skips paths already present, so no merged entry
  // is overwritten.
  for (const auto& [note, side] : kept_notes) {
    TWE_TRY(restore_package(repo, index.get(), side, note));
  }
  // Writes the resolved index into the repository as a tree, whose id becomes the result.
  if (const int code = git_index_write_tree_to(&merged.tree, index.get(), repo); code < 0) {
    return fail_git(code);
  }
  return merged;
}

} // namespace twe::sync
