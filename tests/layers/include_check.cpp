// The layer check: every quoted #include in the tree against the layer
// table of docs/design.md, which says for each room the rooms it may use.
//
//   kelvo_include_check SOURCE_DIR
//
// prints "file:line includes X, which ROOM may not use" for each include the
// table does not allow, a file that lies in no room, and a circle among the
// table's own arrows, and exits 1 when it printed anything.
//
// A room is a directory ("doorkit/setup/") or a file ("platform/platform.h");
// "*" stands for one directory ("platform/host/*/plain/"). A file belongs to
// the most particular room that holds it; a room may use itself and the
// rooms its row names, and no other: a room inside a named one (doorkit/setup/
// inside doorkit/) has a row and is named of its own.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The table lies between these two lines of docs/design.md.
constexpr std::string_view tableStart = "<!-- layer table -->";
constexpr std::string_view tableEnd = "<!-- end of layer table -->";
// Where the tree's sources are; build/ and the like are not looked at.
const std::vector<std::string> sourceRoots = {"announcer",  "doorkit", "serial", "platform",
                                              "companions", "tests",   "fuzz",   "bench"};
// A header made by the build (configure_file), named in the table as it is
// included, with no directory.
const std::set<std::string> generatedHeaders = {"kelvo_version.h"};

struct Room {
  std::string key;                  // "doorkit/setup/"
  std::vector<std::string> uses;    // may use, downward
  std::vector<std::string> backUp;  // may use, back up by design
};

std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  for (std::string part; std::getline(in, part, '/');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// Whether path lies in the room (a directory key ends in '/') or is it.
bool InRoom(const std::string& key, const std::string& path) {
  std::vector<std::string> k = Segments(key), p = Segments(path);
  bool directory = !key.empty() && key.back() == '/';
  if (directory ? p.size() <= k.size() : p.size() != k.size()) return false;
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] != "*" && k[i] != p[i]) return false;
  }
  return true;
}

// The names in backquotes in a table cell.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> names;
  for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
    size_t end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    names.push_back(cell.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

// Rows "| `room` ... | what it is | `a`, `b` | `back up` |".
std::vector<Room> ReadTable(const fs::path& design, std::string& error) {
  std::ifstream in(design);
  std::vector<Room> rooms;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find(tableStart) != std::string::npos) inside = true;
    if (line.find(tableEnd) != std::string::npos) break;
    if (!inside || line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3) continue;
    std::vector<std::string> uses = Quoted(cells[2]);
    std::vector<std::string> backUp =
        cells.size() > 3 ? Quoted(cells[3]) : std::vector<std::string>{};
    for (const std::string& key : Quoted(cells[0])) rooms.push_back({key, uses, backUp});
  }
  if (rooms.empty())
    error = design.string() + " holds no layer table between \"" + std::string(tableStart) +
            "\" and \"" + std::string(tableEnd) + "\"";
  return rooms;
}

// The most particular room holding path: the most directories, then the
// fewest "*".
const Room* RoomOf(const std::vector<Room>& rooms, const std::string& path) {
  const Room* best = nullptr;
  auto rank = [](const Room& room) {
    std::vector<std::string> k = Segments(room.key);
    long stars = std::count(k.begin(), k.end(), std::string("*"));
    return std::make_pair(k.size(), -stars);
  };
  for (const Room& room : rooms) {
    if (InRoom(room.key, path) && (best == nullptr || rank(room) > rank(*best))) best = &room;
  }
  return best;
}

// Whether a name of the table ("platform/host/*/plain/") names the room.
bool Names(const std::string& name, const std::string& key) {
  std::vector<std::string> n = Segments(name), k = Segments(key);
  if (n.size() != k.size() || (name.back() == '/') != (key.back() == '/')) return false;
  for (size_t i = 0; i < n.size(); ++i) {
    if (n[i] != "*" && n[i] != k[i]) return false;
  }
  return true;
}

bool MayUse(const Room& room, const Room& used) {
  if (used.key == room.key) return true;
  for (const auto* list : {&room.uses, &room.backUp}) {
    for (const std::string& name : *list) {
      if (Names(name, used.key)) return true;
    }
  }
  return false;
}

// The include as a path from the top of the tree: as written, else from the
// including file's directory, else from tests/ (the tests' own "support/..."),
// else a generated header; empty when it is none of them.
std::string Resolve(const fs::path& top, const std::string& file, const std::string& included) {
  if (fs::exists(top / included)) return included;
  fs::path beside = fs::path(file).parent_path() / included;
  if (fs::exists(top / beside)) return beside.lexically_normal().generic_string();
  if (file.rfind("tests/", 0) == 0 && fs::exists(top / "tests" / included)) {
    return "tests/" + included;
  }
  if (generatedHeaders.count(included)) return included;
  return "";
}

bool IsSource(const fs::path& path) {
  std::string extension = path.extension().string();
  return extension == ".cpp" || extension == ".h" || extension == ".c";
}

// Every arrow of the table between its rooms (not the back-up ones) and
// whether they close a circle; the first found is said.
std::string CircleIn(const std::vector<Room>& rooms) {
  std::map<std::string, std::vector<std::string>> arrows;
  for (const Room& room : rooms) {
    for (const std::string& used : room.uses) {
      for (const Room& other : rooms) {
        if (&other != &room && Names(used, other.key)) {
          arrows[room.key].push_back(other.key);
        }
      }
    }
  }
  std::map<std::string, int> state;  // 1: on the path, 2: done
  std::vector<std::string> path;
  std::string found;
  std::function<void(const std::string&)> visit = [&](const std::string& key) {
    state[key] = 1;
    path.push_back(key);
    for (const std::string& next : arrows[key]) {
      if (!found.empty()) break;
      if (state[next] == 1) {
        auto from = std::find(path.begin(), path.end(), next);
        for (auto it = from; it != path.end(); ++it) found += *it + " -> ";
        found += next;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[key] = 2;
  };
  for (const Room& room : rooms) {
    if (found.empty() && state[room.key] == 0) visit(room.key);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelvo_include_check SOURCE_DIR\n";
    return 2;
  }
  fs::path top = argv[1];
  std::string error;
  std::vector<Room> rooms = ReadTable(top / "docs/design.md", error);
  if (!error.empty()) {
    std::cout << error << "\n";
    return 1;
  }
  int faults = 0;
  if (std::string circle = CircleIn(rooms); !circle.empty()) {
    std::cout << "docs/design.md: the layer table's arrows close a circle: " << circle
              << "; an arrow back up belongs in the last column, with the reason\n";
    ++faults;
  }
  std::vector<std::string> files;
  for (const std::string& root : sourceRoots) {
    if (!fs::is_directory(top / root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top / root)) {
      if (entry.is_regular_file() && IsSource(entry.path())) {
        files.push_back(entry.path().lexically_relative(top).generic_string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    const Room* room = RoomOf(rooms, file);
    if (room == nullptr) {
      std::cout << file << " lies in no room of the layer table (docs/design.md): give its "
                << "directory a row there\n";
      ++faults;
      continue;
    }
    std::ifstream in(top / file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (line.rfind("#include \"", 0) != 0) continue;
      size_t end = line.find('"', 10);
      if (end == std::string::npos) continue;
      std::string included = line.substr(10, end - 10);
      std::string path = Resolve(top, file, included);
      if (path.empty()) {
        std::cout << file << ":" << number << " includes " << included
                  << ", which is no file of the tree\n";
        ++faults;
      } else if (const Room* used = RoomOf(rooms, path); used == nullptr) {
        std::cout << file << ":" << number << " includes " << path
                  << ", which lies in no room of the layer table\n";
        ++faults;
      } else if (!MayUse(*room, *used)) {
        std::cout << file << ":" << number << " includes " << path << ", which " << room->key
                  << " may not use\n";
        ++faults;
      }
    }
  }
  if (faults > 0) {
    std::cout << faults << " faults; the rooms and what each may use: docs/design.md\n";
  }
  return faults > 0 ? 1 : 0;
}
