#include "core/library/orphans.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"
#include "tests/core/temp_home.h"
#include "tests/fault/fault_injection.h"
#include "tests/fault/library_tree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace twe::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Where things lie below a home directory.
const fs::path kSupport = ".local/share/TarnwickEditor";
const fs::path kNotebooks = kSupport / "Notebooks";
// The storage lock's file belongs to the running process, not to the library.
const std::set<std::string> kNotLibrary = {(kSupport / ".twe-lock").string()};

const std::string kPlanText = "# Plan\n\n![chart](assets/chart.png)\n\nFirst steps.\n";
const std::string kPlanEdited = "# Plan\n\n![chart](assets/chart.png)\n\nFirst steps, then more.\n";
const std::string kVersion = "v-20240102-030405-000.md";
constexpr int kKeptVersions = 40;

// The name of a version made on `day` of March 2023.
std::string version_name(int day) {
  std::string two = std::to_string(day);
  if (two.size() < 2) {
    two.insert(0, "0");
  }
  return "v-202303" + two + "-120000-000.md";
}

std::string pretty_order(const std::vector<std::string>& notebooks,
                         const std::vector<std::string>& notes) {
  return nlohmann::ordered_json{{"notebooks", notebooks}, {"notes", notes}}.dump(2);
}

std::string image_bytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 131 + seed) % 251);
  }
  return bytes;
}

void make_note(const fs::path& package, const std::string& text) {
  write_bytes(package / (package.filename().string() + ".md"), text);
  write_bytes(package / ".note.json", R"({"icon": "document", "colorHex": null})");
  fs::create_directories(package / "assets");
  fs::create_directories(package / "versions");
}

Json answer_of(const shell::Response& response) {
  if (!response) {
    throw std::runtime_error("setting up the library failed: " + response.error());
  }
  return Json::parse(*response);
}

// The library every fault point starts from, built once: the notebooks Work
// (the notes Plan, with a colour, an image and a version, and Ideas) and Diary
// (another Plan), one note in the trash, preferences other than the defaults;
// beside the library a folder to import and a backup of the library to restore.
class Origin {
public:
  explicit Origin(Bridge& bridge) {
    const fs::path root = home_.path() / kNotebooks;
    write_bytes(root / ".order.json", pretty_order({"Work", "Diary"}, {}));
    write_bytes(root / "Work/.notebook.json", R"({"icon": "briefcase", "colorHex": null})");
    write_bytes(root / "Work/.order.json", pretty_order({}, {"Plan", "Ideas"}));
    make_note(root / "Work/Plan", kPlanText);
    write_bytes(root / "Work/Plan/.note.json", R"({"icon": "document", "colorHex": "#336699"})");
    write_bytes(home_.path() / kSupport / "app-prefs.json",
                R"({"menuBarIconEnabled": false, "language": "en"})");
    write_bytes(root / "Work/Plan/assets/chart.png", image_bytes(1500, 7));
    const fs::path version = root / "Work/Plan/versions" / kVersion;
    write_bytes(version, "# Plan\n\nAn older plan.\n");
    // Long past, so that the next save makes a new version.
    fs::last_write_time(version, fs::last_write_time(version) - std::chrono::hours(24));
    make_note(root / "Work/Ideas", "# Ideas\n\nMore of them.\n");
    // A full history: the next save of Ideas prunes the oldest version.
    for (int day = 1; day <= kKeptVersions; ++day) {
      const fs::path older = root / "Work/Ideas/versions" / version_name(day);
      write_bytes(older, "# Ideas\n\nDay " + std::to_string(day) + ".\n");
      fs::last_write_time(older, fs::last_write_time(older) - std::chrono::hours(24));
    }
    write_bytes(root / "Diary/.notebook.json", R"({"icon": "book", "colorHex": "#aa5500"})");
    write_bytes(root / "Diary/.order.json", pretty_order({}, {"Plan", "Old"}));
    make_note(root / "Diary/Plan", "# Plan\n\nA different plan.\n");
    make_note(root / "Diary/Old", "# Old\n\nOut of date.\n");
    answer_of(bridge.call("move_note_to_trash", {{"path", "Diary/Old"}}));
    trash_id_ = answer_of(bridge.call("list_trash")).at(0).at("id").get<std::string>();

    const fs::path chosen = home_.path() / "chosen/trip";
    write_bytes(chosen / "Trip.md", "# Trip\n\n![map](map.png)\n");
    write_bytes(chosen / "map.png", image_bytes(900, 3));
    write_bytes(chosen / "Plan.md", "# Plan\n\nImported plan.\n");
    write_bytes(chosen / "sub/Packing.md", "# Packing\n\nSocks.\n");
    fs::create_directories(home_.path() / "out");
    answer_of(bridge.call(
        "transfer_library",
        {{"operation", "backup"}, {"paths", {(home_.path() / "saved.twebackup").string()}}}));
    kept_ = tree_tokens(home_.path());
  }

  const fs::path& home() const { return home_.path(); }
  const std::string& trash_id() const { return trash_id_; }
  // The generated names and times the origin holds, which stay as they are.
  const std::set<std::string>& kept() const { return kept_; }

private:
  TempHome home_;
  std::string trash_id_;
  std::set<std::string> kept_;
};

// A fresh copy of the origin, set as HOME while it lives, prepared for an
// operation.
class Copy {
public:
  Copy(const Origin& origin, const std::function<void(const fs::path&)>& prepare) {
    copy_tree(origin.home(), home_.path(), kNotLibrary);
    if (prepare) {
      prepare(home_.path());
    }
  }
  const fs::path& home() const { return home_.path(); }

private:
  TempHome home_;
};

// One operation as the interface calls it.
struct Case {
  std::string name;
  std::string command;
  std::function<Json(const fs::path& home, const Origin&)> args;
  // Run on the copy before the operation.
  std::function<void(const fs::path& home)> prepare = nullptr;
  // For operations that run their steps without undoing them (renames, moves,
  // trash) or report an error after the result is in place (a failed flush
  // of the directory after the atomic write's rename): whether the copy shows
  // that the operation's main step was done, so that running it again cannot
  // succeed and is not expected to.
  std::function<bool(const fs::path& home)> applied = nullptr;
  // The Markdown file (below the notebooks root) whose first heading the
  // operation rewrites after renaming. That rewrite never fails the
  // operation, so a successful answer may leave the note's text as it was.
  std::string retitled = {};
  // Whether the operation builds its result aside and moves it into place at
  // the end, so that a failure leaves everything as it was before (or, when
  // only the flush after the last rename failed, as it is after).
  bool whole = false;
  // For operations too long to fail at every call: only every stride-th
  // call fails, and every read and status of a settings file.
  std::size_t stride = 1;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

bool missing(const fs::path& path) {
  std::error_code ignored;
  return !fs::exists(path, ignored);
}

std::vector<Case> cases() {
  const auto save = [](std::string content) {
    return [content](const fs::path&, const Origin&) {
      return Json{{"path", "Work/Plan"}, {"content", content}, {"expectedContent", kPlanText}};
    };
  };
  const auto gone = [](fs::path relative) {
    return [relative](const fs::path& home) { return missing(home / kNotebooks / relative); };
  };
  const auto transfer = [](std::string operation, fs::path relative) {
    return [operation, relative](const fs::path& home, const Origin&) {
      Json args{{"operation", operation}, {"paths", {(home / relative).string()}}};
      args["targetNotebookPath"] = operation == "import" ? Json("Work") : Json(nullptr);
      return args;
    };
  };
  return {
      {"save, new version", "write_note", save(kPlanEdited)},
      {"save, newest version replaced", "write_note", save(kPlanEdited),
       [](const fs::path& home) {
         fs::last_write_time(home / kNotebooks / "Work/Plan/versions" / kVersion,
                             fs::file_time_type::clock::now());
       }},
      {"save, white space only, no version", "write_note", save(kPlanText + "\n")},
      {"save, oldest version pruned", "write_note",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Ideas"},
                     {"content", "# Ideas\n\nFewer of them.\n"},
                     {"expectedContent", "# Ideas\n\nMore of them.\n"}};
       }},
      {"create note", "create_note",
       [](const fs::path&, const Origin&) {
         return Json{{"notebookPath", "Work"}, {"title", "Idea"}};
       }},
      {"create notebook", "create_notebook",
       [](const fs::path&, const Origin&) {
         return Json{{"preferredName", "Projects"}, {"parentPath", nullptr}};
       }},
      {"rename note", "rename_note",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Plan"}, {"newTitle", "Plan B"}};
       },
       nullptr, gone("Work/Plan"), "Work/Plan B/Plan B.md"},
      {"rename notebook", "rename_notebook",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work"}, {"newName", "Job"}};
       },
       nullptr, gone("Work")},
      {"move note", "move_note",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Ideas"}, {"toNotebookPath", "Diary"}};
       },
       nullptr, gone("Work/Ideas")},
      {"move note onto a taken name", "move_note",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Plan"}, {"toNotebookPath", "Diary"}};
       },
       nullptr, gone("Work/Plan"), "Diary/Plan 2/Plan 2.md"},
      {"move notebook", "move_notebook",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Diary"}, {"toParentPath", "Work"}, {"beforeNotebookPath", nullptr}};
       },
       nullptr, gone("Diary")},
      {"move note to trash", "move_note_to_trash",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Plan"}};
       },
       nullptr, gone("Work/Plan")},
      {"move notebook to trash", "move_notebook_to_trash",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Diary"}};
       },
       nullptr, gone("Diary")},
      {"restore from trash", "restore_trash_item",
       [](const fs::path&, const Origin& origin) {
         return Json{{"id", origin.trash_id()}};
       },
       nullptr, [](const fs::path& home) { return !missing(home / kNotebooks / "Diary/Old"); }},
      {"delete from trash", "permanently_delete_trash_item",
       [](const fs::path&, const Origin& origin) {
         return Json{{"id", origin.trash_id()}};
       }},
      {"empty trash", "empty_trash", [](const fs::path&, const Origin&) { return Json::object(); }},
      // Each changes one setting and must keep the others.
      {"set note icon", "set_note_icon",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Plan"}, {"icon", "star"}};
       }},
      {"set notebook colour", "set_notebook_color",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Diary"}, {"colorHex", "#0055aa"}};
       }},
      {"set app language", "set_app_language",
       [](const fs::path&, const Origin&) {
         return Json{{"language", "zh-CN"}};
       }},
      // Turned off, so that no tray icon is made: the host's tray outlives each run.
      {"set menu-bar icon", "set_menu_bar_icon_enabled",
       [](const fs::path&, const Origin&) {
         return Json{{"enabled", false}};
       },
       [](const fs::path& home) {
         write_bytes(home / kSupport / "app-prefs.json",
                     R"({"menuBarIconEnabled": true, "language": "en"})");
       }},
      {"copy draft", "copy_note_draft",
       [](const fs::path&, const Origin&) {
         return Json{{"path", "Work/Plan"},
                     {"title", "Plan copy"},
                     {"content", "# Plan copy\n\n![chart](assets/chart.png)\n\nDraft.\n"}};
       }},
      {"export note", "transfer_library",
       [](const fs::path& home, const Origin&) {
         return Json{{"operation", "export-note"},
                     {"paths", {(home / "out/Plan").string(), "Work/Plan"}},
                     {"targetNotebookPath", nullptr}};
       },
       nullptr, [](const fs::path& home) { return !missing(home / "out/Plan"); }, "", true},
      {"import", "transfer_library", transfer("import", "chosen/trip"), nullptr, nullptr, "", true},
      {"backup", "transfer_library", transfer("backup", "out/library.twebackup"), nullptr,
       [](const fs::path& home) { return !missing(home / "out/library.twebackup"); }, "", true},
      {"restore backup", "transfer_library", transfer("restore", "saved.twebackup"), nullptr,
       nullptr, "", true},
      // Built by the first command that needs the library once Notebooks is gone.
      {"first-run sample library", "list_notebooks",
       [](const fs::path&, const Origin&) { return Json::object(); },
       [](const fs::path& home) { fs::remove_all(home / kNotebooks); }, nullptr, "", true, 16},
  };
}

// Entries whose names mark them as staging or temporary, below `home`,
// leaving out the storage lock's file.
std::vector<fs::path> leftovers(const fs::path& home) {
  std::vector<fs::path> found;
  for (auto entry = fs::recursive_directory_iterator(home);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with(".twe-") &&
        !kNotLibrary.contains(entry->path().lexically_relative(home).string())) {
      found.push_back(entry->path());
      entry.disable_recursion_pending();
    }
  }
  return found;
}

// The calls that remove entries (and openat, with which the core opens the
// directories it empties).
const std::set<std::string> kRemovals = {"unlink", "unlinkat", "rmdir", "remove", "openat"};

bool is_inside(const std::string& path, const std::string& directory) {
  return path == directory || path.starts_with(directory + "/");
}

std::string error_name(int error) {
  return error == ENOSPC ? "ENOSPC" : "EIO";
}

// How the fault points of one operation came out.
struct Tally {
  std::size_t injected = 0, passed = 0;
  std::size_t answered = 0; // the operation succeeded all the same
  std::size_t retried = 0;  // it failed, and running it again succeeded
  std::size_t applied = 0;  // it failed after its main step, which a retry cannot repeat
  std::vector<std::string> failures;
};

class FaultPoints : public ::testing::TestWithParam<Case> {
protected:
  static void SetUpTestSuite() {
    bridge_ = std::make_unique<Bridge>();
    origin_ = std::make_unique<Origin>(*bridge_);
  }
  static void TearDownTestSuite() {
    origin_.reset();
    bridge_.reset();
  }

  FaultPoints() : normalise_(origin_->kept()) {}

  shell::Response call(const fs::path& home) {
    return bridge_->call(GetParam().command, GetParam().args(home, *origin_));
  }

  Tree tree(const fs::path& home) const { return read_tree(home, normalise_, kNotLibrary); }

  // Runs the operation undisturbed: the trees before and after it, and its calls.
  fault::Report run_undisturbed() {
    const Copy home(*origin_, GetParam().prepare);
    before_ = tree(home.home());
    fault::arm(0, 0, true);
    const shell::Response answer = call(home.home());
    fault::Report report = fault::disarm();
    EXPECT_TRUE(answer) << answer.error();
    after_ = tree(home.home());
    EXPECT_TRUE(before_ != after_) << "the operation changes nothing";
    return report;
  }

  // Runs the operation with call `n` failing with `error`; what was wrong.
  std::vector<std::string> run_with_fault(std::size_t n, int error, Tally& tally) {
    const Copy home(*origin_, GetParam().prepare);
    fault::arm(n, error);
    const shell::Response answer = call(home.home());
    const fault::Report report = fault::disarm();

    std::vector<std::string> problems;
    if (!report.fired) {
      problems.push_back("the call to fail was never made");
    }
    const std::string os_error = "(os error " + std::to_string(error) + ")";
    if (!answer && answer.error().find(os_error) == std::string::npos) {
      problems.push_back("answered \"" + answer.error() + "\", not the system's error");
    }
    const auto relative = [&](const fs::path& path) {
      return normalise_(path.lexically_relative(home.home()).string());
    };

    // Removals whose failure an operation ignores: a stage's (which leaves
    // the staging entry behind, for the next start to sweep) and an old
    // version's (which the next save prunes).
    const bool removal = kRemovals.contains(report.failed.function);
    std::vector<std::string> ignored;
    if (removal && answer) {
      ignored.push_back(relative(report.failed.target));
    }
    for (const fs::path& leftover : leftovers(home.home())) {
      if (removal && is_inside(report.failed.target, leftover)) {
        ignored.push_back(relative(leftover));
      } else {
        problems.push_back("left behind: " + relative(leftover));
      }
    }
    // The next start's sweep takes every leftover inside the library.
    library::sweep_deep_orphans();
    for (const fs::path& leftover : leftovers(home.home())) {
      if (is_inside(leftover, home.home() / kSupport)) {
        problems.push_back("the start-up sweep left " + relative(leftover));
      }
    }
    const Tree faulted = tree(home.home());
    for (std::string& problem : unexplained(before_, after_, faulted)) {
      problems.push_back(std::move(problem));
    }

    if (!answer && GetParam().whole && faulted != before_ && faulted != after_) {
      problems.push_back("failed, leaving the library neither as before nor as after");
    }
    if (answer) {
      ++tally.answered;
      for (std::string& problem : incomplete(faulted, ignored)) {
        problems.push_back(std::move(problem));
      }
    } else if (const shell::Response again = call(home.home()); again) {
      ++tally.retried;
    } else if (GetParam().applied && GetParam().applied(home.home())) {
      ++tally.applied;
    } else {
      problems.push_back("running it again failed: " + again.error());
    }
    for (const char* command : {"list_notebooks", "list_trash"}) {
      if (const shell::Response listed = bridge_->call(command); !listed) {
        problems.push_back(std::string(command) + " failed afterwards: " + listed.error());
      }
    }
    if (!problems.empty()) {
      std::string failure = "call " + std::to_string(n) + " (" + report.failed.function + " " +
                            report.failed.target + ") failing with " + error_name(error) + ", " +
                            (answer ? "answered ok" : "answered \"" + answer.error() + "\"");
      problems.insert(problems.begin(), std::move(failure));
    }
    return problems;
  }

  // What a successful answer left unlike the undisturbed run, beyond the
  // steps whose failure the operation ignores.
  std::vector<std::string> incomplete(const Tree& faulted,
                                      const std::vector<std::string>& ignored) const {
    const std::string retitled =
        GetParam().retitled.empty() ? "" : normalise_((kNotebooks / GetParam().retitled).string());
    const auto excused = [&](const std::string& path) {
      for (const std::string& leftover : ignored) {
        if (is_inside(path, leftover)) {
          return true;
        }
      }
      // The text as it was before, under the note's new name.
      const auto found = faulted.find(path);
      if (path == retitled && found != faulted.end()) {
        for (const auto& [old_path, content] : before_) {
          if (content == found->second) {
            return true;
          }
        }
      }
      return false;
    };
    std::set<std::string> differing;
    for (const auto& [path, content] : faulted) {
      const auto found = after_.find(path);
      if (found == after_.end() || found->second != content) {
        differing.insert(path);
      }
    }
    for (const auto& [path, content] : after_) {
      if (!faulted.contains(path)) {
        differing.insert(path);
      }
    }
    std::vector<std::string> problems;
    for (const std::string& path : differing) {
      if (!excused(path)) {
        problems.push_back("answered ok, but " + path + " is not as an undisturbed run leaves it");
      }
    }
    return problems;
  }

  static std::unique_ptr<Bridge> bridge_;
  static std::unique_ptr<Origin> origin_;
  const Normaliser normalise_;
  Tree before_, after_;
};

std::unique_ptr<Bridge> FaultPoints::bridge_;
std::unique_ptr<Origin> FaultPoints::origin_;

// For every call the operation makes, a run on a fresh copy of the library in
// which that call fails with ENOSPC, and one with EIO.
TEST_P(FaultPoints, EveryCallFailingLeavesWholeFilesAndAUsableLibrary) {
  const fault::Report reference = run_undisturbed();
  ASSERT_FALSE(HasFailure());
  ASSERT_GT(reference.calls, 0u);

  Tally tally;
  const std::size_t stride = GetParam().stride;
  for (std::size_t n = 1; n <= reference.calls; ++n) {
    const std::string& function = reference.trace.at(n - 1).function;
    if ((n - 1) % stride != 0 && function != "read" && function != "lstat") {
      continue;
    }
    for (const int error : {ENOSPC, EIO}) {
      ++tally.injected;
      std::vector<std::string> problems = run_with_fault(n, error, tally);
      if (problems.empty()) {
        ++tally.passed;
        continue;
      }
      std::string failure;
      for (const std::string& problem : problems) {
        failure += (failure.empty() ? "" : "\n    ") + problem;
      }
      tally.failures.push_back(std::move(failure));
    }
  }

  std::map<std::string, std::size_t> kinds;
  for (const fault::Traced& traced : reference.trace) {
    ++kinds[traced.function];
  }
  std::string calls;
  for (const auto& [function, count] : kinds) {
    calls += (calls.empty() ? "" : ", ") + function + " " + std::to_string(count);
  }
  std::cout << "[fault points] " << GetParam().name << ": " << reference.calls << " calls ("
            << calls << ")"
            << (stride > 1 ? ", every " + std::to_string(stride) +
                                 "th and every settings-file read and status,"
                           : "")
            << " x ENOSPC, EIO = " << tally.injected << " injected, " << tally.passed << " passed; "
            << tally.answered << " answered ok, " << tally.retried
            << " failed and succeeded when run again, " << tally.applied
            << " failed after their main step\n";
  RecordProperty("fault_points_injected", static_cast<int>(tally.injected));
  RecordProperty("fault_points_passed", static_cast<int>(tally.passed));
  for (const std::string& failure : tally.failures) {
    ADD_FAILURE() << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultPoints, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char c : info.param.name) {
                             if (std::isalnum(static_cast<unsigned char>(c))) {
                               name += c;
                             } else if (!name.empty() && name.back() != '_') {
                               name += '_';
                             }
                           }
                           return name;
                         });

} // namespace
} // namespace twe::test
