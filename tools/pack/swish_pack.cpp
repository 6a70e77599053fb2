// swish_pack: builds the packed content the boot path extracts, in a folder of the build (the
// source tree is never written). The output holds a copy of every file of the packed sources
// (the scripts), "<name>.bundle" for each folder of the bundle sources (a zip of its files, in
// the resource layout) and "files.txt", which lists every output file as "path|md5". A file that
// left the sources leaves the output too. Output is deterministic (sorted entries, fixed times)
// and a file is rewritten only when its bytes change.
//
//   swish_pack <bundle sources folder> <packed sources folder> <output folder>
#include "engine/platform/digest.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes `bytes` to `target` unless it already holds them. True when it changed.
bool WriteIfChanged(const fs::path& target, const std::string& bytes) {
    std::error_code ec;
    if (fs::exists(target, ec) && ReadAll(target) == bytes) return false;
    // Several build folders may pack the same tree at once: each writes its own temporary file.
    fs::path tmp = target;
    tmp += "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, target);
    return true;
}

std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().filename().string().front() != '.') files.push_back(e.path());
    std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
        return a.lexically_relative(root).generic_string() < b.lexically_relative(root).generic_string();
    });
    return files;
}

// A zip of every file under `folder`, entries named by their path relative to it.
std::string ZipFolder(const fs::path& folder) {
    fs::path tmp = fs::temp_directory_path() / ("swish_pack_" + std::to_string(::getpid()) + ".zip");
    int err = 0;
    zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("zip_open failed for " + tmp.string());
    std::vector<std::string> keep;  // zip_source_buffer reads the data at close
    for (const fs::path& file : FilesUnder(folder)) keep.push_back(ReadAll(file));
    std::size_t i = 0;
    for (const fs::path& file : FilesUnder(folder)) {
        const std::string& data = keep[i++];
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        std::string name = file.lexically_relative(folder).generic_string();
        zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            throw std::runtime_error("zip_file_add failed for " + name);
        }
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), 315532800 + 86400, 0);  // fixed: 1980-01-02
    }
    if (zip_close(za) != 0) throw std::runtime_error("zip_close failed for " + tmp.string());
    std::string bytes = ReadAll(tmp);
    fs::remove(tmp);
    return bytes;
}

// What the packed sources hold for the output: every file but those an older build of the
// packed content wrote into the source tree (files.txt, bundles).
bool IsPackedSource(const fs::path& rel) {
    const std::string name = rel.filename().string();
    return rel != "files.txt" && rel.extension() != ".bundle" && !name.ends_with(".tmp");
}

// Removes every file under `out` that is not in `keep` (relative paths), and the folders that
// are left empty.
void RemoveStale(const fs::path& out, const std::vector<std::string>& keep) {
    for (const fs::path& file : FilesUnder(out)) {
        const std::string rel = file.lexically_relative(out).generic_string();
        if (std::find(keep.begin(), keep.end(), rel) != keep.end()) continue;
        fs::remove(file);
        std::cout << "swish_pack: removed " << file.string() << "\n";
    }
    std::vector<fs::path> dirs;
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_directory()) dirs.push_back(e.path());
    std::sort(dirs.rbegin(), dirs.rend());  // deepest first
    for (const fs::path& d : dirs)
        if (fs::is_empty(d)) fs::remove(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: swish_pack <bundle sources folder> <packed sources folder> <output folder>\n";
        return 2;
    }
    const fs::path bundleSources = argv[1];
    const fs::path packedSources = argv[2];
    const fs::path out = argv[3];
    try {
        fs::create_directories(out);
        std::vector<std::string> made;  // relative paths written this run
        for (const fs::path& file : FilesUnder(packedSources)) {
            const fs::path rel = file.lexically_relative(packedSources);
            if (!IsPackedSource(rel)) continue;
            fs::create_directories((out / rel).parent_path());
            if (WriteIfChanged(out / rel, ReadAll(file))) std::cout << "swish_pack: wrote " << (out / rel).string() << "\n";
            made.push_back(rel.generic_string());
        }
        std::vector<fs::path> bundleDirs;
        for (const auto& e : fs::directory_iterator(bundleSources))
            if (e.is_directory()) bundleDirs.push_back(e.path());
        std::sort(bundleDirs.begin(), bundleDirs.end());
        for (const fs::path& dir : bundleDirs) {
            const std::string rel = dir.filename().string() + ".bundle";
            if (WriteIfChanged(out / rel, ZipFolder(dir))) std::cout << "swish_pack: wrote " << (out / rel).string() << "\n";
            made.push_back(rel);
        }
        made.push_back("files.txt");
        RemoveStale(out, made);
        std::string list;
        for (const fs::path& file : FilesUnder(out)) {
            std::string rel = file.lexically_relative(out).generic_string();
            if (rel == "files.txt") continue;
            auto md5 = engine::Md5FileHex(file);
            if (!md5) throw std::runtime_error("cannot read " + file.string());
            list += rel + "|" + *md5 + "\n";
        }
        if (WriteIfChanged(out / "files.txt", list)) std::cout << "swish_pack: wrote " << (out / "files.txt").string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "swish_pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
