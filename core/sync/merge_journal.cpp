/*
 * Saves, loads and carries out the MergeJournal kept in the repository's git directory as
 * "twe-merge.json". Commit ids are stored as hex strings and conflict copies as note/text pairs.
 * finish_journal applies the tree change and moves the branch, marks the journal applied and
 * rewrites it, then makes the copies one at a time, rewriting after each, and finally deletes the
 * file. Because each step is recorded before the next, a rerun after a kill resumes from the last
 * recorded step.
 */
#include "core/sync/merge_journal.h"

#include "core/base/json.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/copy_draft.h"
#include "core/library/metadata.h"
#include "core/sync/repository.h"
#include "core/sync/workdir_apply.h"
#include "core/transfer/markdown/image_localisation.h"

#include <unistd.h>

#include <cerrno>

namespace twe::sync {
namespace {

namespace fs = std::filesystem;

fs::path journal_path(git_repository* repo) {
  return fs::path(git_repository_path(repo)) / "twe-merge.json";
}

std::string hex(const git_oid& id) {
  // Room for GIT_OID_HEXSZ hex digits plus the terminating null that git_oid_tostr writes.
  char text[GIT_OID_HEXSZ + 1];
  git_oid_tostr(text, sizeof text, &id);
  return text;
}

// A non-string or malformed id gives none. read_journal then treats the journal as absent, or
// skips that copy.
std::optional<git_oid> oid_of(const base::Json& value) {
  git_oid id;
  if (!value.is_string() || git_oid_fromstr(&id, value.get<std::string>().c_str()) < 0) {
    return std::nullopt;
  }
  return id;
}

base::Result<Tree> tree_of(git_repository* repo, const git_oid& commit_id) {
  const auto commit = TWE_TRY(commit_at(repo, commit_id));
  return tree_at(commit.get());
}

} // namespace

base::Status write_journal(git_repository* repo, const MergeJournal& journal) {
  base::Json copies = base::Json::array();
  for (const auto& copy : journal.copies) {
    copies.push_back({{"note", copy.package}, {"text", hex(copy.remote_text)}});
  }
  const base::Json json{{"from", hex(journal.from)},
                        {"to", hex(journal.to)},
                        {"applied", journal.applied},
                        {"copies", copies}};
  // Each call rewrites the whole file from the journal's current state.
  return library::atomic_write(journal_path(repo), base::dump_pretty(json));
}

base::Result<std::optional<MergeJournal>> read_journal(git_repository* repo) {
  const auto text = TWE_TRY(library::read_existing_file(journal_path(repo)));
  if (!text) {
    return std::nullopt;
  }
  const auto json = base::parse_json(*text);
  if (!json || !json->is_object()) {
    // Cut short before it was whole: nothing had been applied yet.
    return std::nullopt;
  }
  // A journal missing either id has nothing to resume, so it is treated as none rather than as an
  // error.
  const auto from = oid_of(json->value("from", base::Json()));
  const auto to = oid_of(json->value("to", base::Json()));
  if (!from || !to) {
    return std::nullopt;
  }
  MergeJournal journal{*from, *to, json->value("applied", false), {}};
  // Entries with a bad text id or a non-string note are dropped silently; the rest keep their
  // order.
  for (const auto& copy : json->value("copies", base::Json::array())) {
    const auto text_id = oid_of(copy.value("text", base::Json()));
    const auto note = copy.value("note", base::Json());
    if (text_id && note.is_string()) {
      journal.copies.push_back({note.get<std::string>(), *text_id});
    }
  }
  return journal;
}

base::Result<std::vector<std::string>> finish_journal(git_repository* repo, const fs::path& root,
                                                      MergeJournal journal) {
  // Skipped once applied is recorded, so a kill during the copies does not redo the folder change
  // or the branch move.
  if (!journal.applied) {
    const auto from = TWE_TRY(tree_of(repo, journal.from));
    const auto to = TWE_TRY(tree_of(repo, journal.to));
    TWE_TRY(apply_tree_change(repo, root, from.get(), to.get()));
    TWE_TRY(move_branch(repo, journal.to));
    journal.applied = true;
    // Saved before any copy is made, so a later run resumes at the copies.
    TWE_TRY(write_journal(repo, journal));
  }
  std::vector<std::string> made;
  // Each copy is erased and the journal rewritten right after it is made, so a rerun starts at the
  // first copy not yet recorded as done.
  while (!journal.copies.empty()) {
    const ConflictNote copy = journal.copies.front();
    const auto text = TWE_TRY(read_blob(repo, copy.remote_text));
    // The title is the part after the last '/'. With no '/', rfind gives npos and npos + 1 wraps
    // to 0, so the whole package name is used.
    const std::string title(copy.package.substr(copy.package.rfind('/') + 1));
    made.push_back(TWE_TRY(library::copy_note_draft(copy.package, conflict_copy_name(title), text,
                                                    transfer::import_images)));
    journal.copies.erase(journal.copies.begin());
    TWE_TRY(write_journal(repo, journal));
  }
  // A journal already gone (ENOENT) is not an error; any other unlink failure is reported.
  if (::unlink(journal_path(repo).c_str()) != 0 && errno != ENOENT) {
    return base::fail_last_os();
  }
  return made;
}

} // namespace twe::sync
