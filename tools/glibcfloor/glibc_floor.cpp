// glibcfloor's rewrite of .gnu.version_r and .gnu.version (see glibc_floor.h).
// Every offset and count read from the file is checked against the file's
// size before it is used; the file is changed only after everything was read
// and the rewrite was found possible.
#include "glibc_floor.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace glibcfloor {
namespace {

using Bytes = std::vector<unsigned char>;

// The functions glibc 2.34 moved from libdl.so.2 into libc.so.6, and the
// version libdl.so.2 defines them at before 2.34 on each architecture: the
// architecture's first GLIBC version.
const char* const kFromLibdl[] = {"dlopen", "dlsym", "dlclose", "dlerror", "dladdr"};
// A machine that is not listed leaves `first` null in lower_as, and then no symbol counts as
// movable.
const struct {
    unsigned machine;
    const char* version;
} kFirstVersion[] = {{EM_AARCH64, "2.17"}, {EM_ARM, "2.4"}, {EM_X86_64, "2.2.5"}};

const char kLibc[] = "libc.so.6";
const char kLibdl[] = "libdl.so.2";
const char kPrefix[] = "GLIBC_";

// Reads a T at `offset` of `bytes`, if it lies wholly inside.
template <class T>
bool get(const Bytes& bytes, uint64_t offset, T& out)
{
    // Subtracting after the first test avoids the wrap-around that offset + sizeof(T) could have.
    // In a 100-byte file, a 4-byte read at 98 fails because only 2 bytes are left.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    // Copied rather than cast, since an offset from the file need not be aligned for T.
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

// Unlike get, this checks nothing: the caller must already know that the place lies inside
// `bytes`.
template <class T>
void put(Bytes& bytes, uint64_t offset, const T& value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// True when [offset, offset + size) lies inside the file.
bool inside(const Bytes& bytes, uint64_t offset, uint64_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

// The NUL-terminated string at `offset` of a string table (the table's
// bytes [table, table + size)); false when it runs past the table.
bool string_at(const Bytes& bytes, uint64_t table, uint64_t size, uint64_t offset, std::string& out)
{
    // Only the offset is tested here; the caller must have checked that the table itself lies in
    // the file.
    if (offset >= size)
        return false;
    const unsigned char* start = bytes.data() + table + offset;
    const void* end = std::memchr(start, 0, size - offset);
    if (end == nullptr)
        return false;
    out.assign(reinterpret_cast<const char*>(start), static_cast<const unsigned char*>(end) - start);
    return true;
}

// The version number of "GLIBC_2.30" ("2.30"), or "" for another name.
std::string glibc_number(const std::string& name)
{
    // sizeof counts the closing NUL, hence the - 1. GLIBC_PRIVATE has the prefix but no number, so
    // it gives "".
    if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
        return "";
    std::string number = name.substr(sizeof kPrefix - 1);
    return is_version(number) ? number : "";
}

// Also true for names such as GLIBC_PRIVATE, for which glibc_number gives "". lower_as needs both
// answers to tell a foreign name from a glibc name without a number.
bool is_glibc(const std::string& name) { return name.compare(0, sizeof kPrefix - 1, kPrefix) == 0; }

// One version a need asks for (an Elfxx_Vernaux), and the symbols that use it.
struct Aux {
    // The hash, flags and name offset are kept raw so that a surviving version is written back
    // unchanged, with no new string needed.
    Elf32_Word hash;
    Elf32_Half flags;
    Elf32_Half index;  // vna_other: the value of .gnu.version for its symbols
    Elf32_Word name_offset;
    std::string name;
    std::vector<size_t> symbols;  // indexes into .dynsym
    bool drop = false;            // to be taken out of the table
};
// One needed file (an Elfxx_Verneed) and the versions asked of it.
struct Need {
    // The revision and file offset are carried over as read. Pointers to the auxes are held during
    // the rewrite, so the vector must not grow or shrink while they are in use.
    Elf32_Half version;
    Elf32_Word file_offset;
    std::string file;
    std::vector<Aux> auxes;
};

Outcome refuse(const std::string& why)
{
    Outcome outcome;
    outcome.error = why;
    return outcome;
}

// The 32- and 64-bit layouts differ only in their structures.
template <class Ehdr, class Shdr, class Dyn, class Sym>
Outcome lower_as(Bytes& elf, const std::string& ceiling)
{
    // Reads and checks all tables first, then sorts the undefined symbols by the version they ask
    // for, decides whether each one above the ceiling can move, and only then writes. One refusal,
    // for overlapping entries, comes after .gnu.version has been patched, so the caller must pass
    // a copy it can throw away.
    Ehdr header;
    if (!get(elf, 0, header))
        return refuse("the file is shorter than an ELF header");
    if (header.e_shoff == 0 || header.e_shnum == 0)
        return refuse("the file has no section headers");
    if (header.e_shentsize != sizeof(Shdr))
        return refuse("the section headers have an unexpected size");
    if (!inside(elf, header.e_shoff, uint64_t(header.e_shnum) * sizeof(Shdr)))
        return refuse("the section headers lie outside the file");

    std::vector<Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i)
        get(elf, header.e_shoff + i * sizeof(Shdr), sections[i]);
    // The one section of each kind this needs, checked to lie in the file.
    auto find = [&](Elf32_Word type, size_t& at) -> std::string {
        // Section 0 is the reserved null section of ELF, so 0 can stand for "not found".
        at = 0;
        for (size_t i = 0; i < sections.size(); ++i) {
            if (sections[i].sh_type != type)
                continue;
            if (at != 0)
                return "two sections of the same kind";
            at = i;
        }
        if (at != 0 && !inside(elf, sections[at].sh_offset, sections[at].sh_size))
            return "a section lies outside the file";
        return "";
    };
    // Each is set by find in the loop below, to 0 when the file has no such section. Missing
    // version tables are judged later, because a file may do without them.
    size_t dynsym_at, versym_at, verneed_at, dynamic_at;
    const std::pair<Elf32_Word, size_t*> wanted[] = {
        {SHT_DYNSYM, &dynsym_at}, {SHT_GNU_versym, &versym_at}, {SHT_GNU_verneed, &verneed_at}, {SHT_DYNAMIC, &dynamic_at}};
    for (auto [type, where] : wanted) {
        std::string problem = find(type, *where);
        if (!problem.empty())
            return refuse(problem);
    }
    if (dynsym_at == 0 || dynamic_at == 0)
        return refuse("the file is not dynamically linked (no .dynsym or .dynamic)");
    const Shdr &dynsym = sections[dynsym_at], &dynamic = sections[dynamic_at];
    // sh_link holds the index of the string table that the symbols' names are offsets into.
    if (dynsym.sh_link == 0 || dynsym.sh_link >= sections.size() || sections[dynsym.sh_link].sh_type != SHT_STRTAB)
        return refuse(".dynsym names no string table");
    const Shdr& dynstr = sections[dynsym.sh_link];
    if (!inside(elf, dynstr.sh_offset, dynstr.sh_size))
        return refuse("the string table lies outside the file");
    // A size that is a whole number of entries makes the division below exact; the size of
    // .gnu.version is later checked against that count.
    if (dynsym.sh_entsize != sizeof(Sym) || dynsym.sh_size % sizeof(Sym) != 0)
        return refuse(".dynsym has entries of an unexpected size");
    const size_t symbol_count = dynsym.sh_size / sizeof(Sym);
    auto text = [&](uint64_t offset, std::string& out) {
        return string_at(elf, dynstr.sh_offset, dynstr.sh_size, offset, out);
    };

    // The dynamic section: the needed files and the tables the loader reads,
    // which must be the ones the section headers name.
    std::set<std::string> needed;
    uint64_t strtab = 0, verneed_addr = 0, versym_addr = 0, verneed_count = 0;
    size_t verneed_count_entry = SIZE_MAX;
    bool has_strtab = false, has_verneed = false, has_versym = false, has_count = false;
    // DT_NULL ends the list even when the section has room for more entries, so whatever follows
    // it is ignored.
    for (size_t i = 0; i < dynamic.sh_size / sizeof(Dyn); ++i) {
        Dyn entry{};
        get(elf, dynamic.sh_offset + i * sizeof(Dyn), entry);
        if (entry.d_tag == DT_NULL)
            break;
        switch (entry.d_tag) {
        case DT_NEEDED: {
            std::string file;
            if (!text(entry.d_un.d_val, file))
                return refuse("a DT_NEEDED entry lies outside the string table");
            needed.insert(file);
            break;
        }
        case DT_STRTAB: strtab = entry.d_un.d_ptr, has_strtab = true; break;
        case DT_VERNEED: verneed_addr = entry.d_un.d_ptr, has_verneed = true; break;
        case DT_VERSYM: versym_addr = entry.d_un.d_ptr, has_versym = true; break;
        case DT_VERNEEDNUM:
            verneed_count = entry.d_un.d_val, has_count = true;
            // Remembers which entry holds the count, since the rewrite must store a new one there.
            // The agreement check below makes sure it was found whenever there is a
            // .gnu.version_r.
            verneed_count_entry = i;
            break;
        default: break;
        }
    }
    // The loader finds its tables through the dynamic section, while the edits below go by section
    // headers. If the two named different tables, the rewrite would change bytes the loader does
    // not read.
    if (!has_strtab || strtab != dynstr.sh_addr)
        return refuse("DT_STRTAB is not the string table of .dynsym");
    // Each version table must be named in both places or in neither, at the same address, and
    // DT_VERNEEDNUM must come with DT_VERNEED and equal sh_info.
    if (has_verneed != (verneed_at != 0) || has_count != has_verneed || has_versym != (versym_at != 0) ||
        (has_verneed && (verneed_addr != sections[verneed_at].sh_addr || verneed_count != sections[verneed_at].sh_info)) ||
        (has_versym && versym_addr != sections[versym_at].sh_addr))
        return refuse("the dynamic section and the section headers disagree on the version tables");
    Outcome outcome;
    outcome.ok = true;
    // Success with nothing changed, and `highest` stays empty.
    if (verneed_at == 0)
        return outcome;  // no version needs at all
    if (versym_at == 0)
        return refuse("the file has version needs but no .gnu.version");
    const Shdr &verneed = sections[verneed_at], &versym = sections[versym_at];
    // Both tables' names are read through the one `text` helper, which knows only the string table
    // of .dynsym.
    if (verneed.sh_link != dynsym.sh_link)
        return refuse(".gnu.version_r and .dynsym use different string tables");
    // Entry i belongs to symbol i. This equality also keeps the later reads and writes of
    // .gnu.version inside the section.
    if (versym.sh_size != symbol_count * sizeof(Elf32_Half))
        return refuse(".gnu.version does not have one entry per symbol of .dynsym");

    // .gnu.version_r: sh_info needs, each a chain of vn_cnt versions.
    std::vector<Need> needs;
    uint64_t at = 0, versions = 0;
    if (verneed.sh_info > verneed.sh_size / sizeof(Elf32_Verneed))
        return refuse(".gnu.version_r counts more needs than it holds");
    for (Elf32_Word n = 0; n < verneed.sh_info; ++n) {
        // The Elf32 version structures serve 64-bit files as well: these records have the same
        // layout in both classes.
        Elf32_Verneed raw;
        if (at > verneed.sh_size || !get(elf, verneed.sh_offset + at, raw) || at + sizeof raw > verneed.sh_size)
            return refuse("a version need lies outside .gnu.version_r");
        Need need;
        need.version = raw.vn_version;
        need.file_offset = raw.vn_file;
        if (raw.vn_version != VER_NEED_CURRENT)
            return refuse("a version need of an unknown revision");
        if (!text(raw.vn_file, need.file))
            return refuse("a version need's file name lies outside the string table");
        // The total runs over all needs, so chains that reuse the same bytes cannot multiply the
        // work. With 16-byte entries, a 64-byte section allows at most 4 versions.
        versions += raw.vn_cnt;
        if (versions > verneed.sh_size / sizeof(Elf32_Vernaux))
            return refuse(".gnu.version_r counts more versions than it holds");
        // Offsets here are relative: vn_aux and vn_next count from their need, vna_next from its
        // own version entry.
        uint64_t aux_at = at + raw.vn_aux;
        for (Elf32_Half k = 0; k < raw.vn_cnt; ++k) {
            Elf32_Vernaux aux;
            if (aux_at > verneed.sh_size || verneed.sh_size - aux_at < sizeof aux ||
                !get(elf, verneed.sh_offset + aux_at, aux))
                return refuse("a needed version lies outside .gnu.version_r");
            Aux entry{aux.vna_hash, aux.vna_flags, aux.vna_other, aux.vna_name, "", {}, false};
            if (!text(aux.vna_name, entry.name))
                return refuse("a needed version's name lies outside the string table");
            // 0 and 1 are the reserved values for local and global symbols without a version.
            if (aux.vna_other < 2)
                return refuse("a needed version has a reserved index");
            need.auxes.push_back(entry);
            // A zero link before the last entry would read the same version again. The last
            // entry's link is not looked at.
            if (k + 1 < raw.vn_cnt && aux.vna_next == 0)
                return refuse("a version need's chain ends before its count");
            aux_at += aux.vna_next;
        }
        needs.push_back(need);
        if (n + 1 < verneed.sh_info && raw.vn_next == 0)
            return refuse(".gnu.version_r's chain ends before its count");
        at += raw.vn_next;
    }
    // Holds pointers into needs, so it is filled only after the loop above has stopped adding to
    // it. A shared index would leave it open which version a symbol asks for.
    std::map<Elf32_Half, Aux*> by_index;
    for (Need& need : needs)
        for (Aux& aux : need.auxes)
            if (!by_index.emplace(aux.index, &aux).second)
                return refuse("two needed versions share an index");

    // Each undefined symbol under the version it asks for.
    std::vector<std::string> names(symbol_count);
    // Entry 0 of .dynsym is the reserved null symbol.
    for (size_t i = 1; i < symbol_count; ++i) {
        Sym symbol{};
        get(elf, dynsym.sh_offset + i * sizeof(Sym), symbol);
        Elf32_Half version = 0;
        get(elf, versym.sh_offset + i * sizeof version, version);
        if (symbol.st_shndx != SHN_UNDEF)
            continue;
        // The top bit is the hidden flag; the low 15 bits are the index. Indexes that belong to no
        // need, such as 0 and 1, are passed over.
        auto found = by_index.find(version & 0x7fff);
        if (found == by_index.end())
            continue;
        if (!text(symbol.st_name, names[i]))
            return refuse("a symbol's name lies outside the string table");
        found->second->symbols.push_back(i);
    }

    // Which needs lie above the ceiling, and whether each of their symbols
    // has an older version to ask for instead.
    const char* first = nullptr;
    for (const auto& entry : kFirstVersion)
        if (entry.machine == header.e_machine)
            first = entry.version;
    std::vector<std::string> foreign;
    std::vector<std::pair<Need*, Aux*>> above;
    for (Need& need : needs) {
        for (Aux& aux : need.auxes) {
            if (!is_glibc(aux.name))
                continue;
            std::string number = glibc_number(aux.name);
            // A glibc name without a number, such as GLIBC_PRIVATE, cannot be compared with the
            // ceiling and counts as above it.
            if (!number.empty() && compare_versions(number, ceiling) <= 0)
                continue;
            above.emplace_back(&need, &aux);
            // With no symbol using it, there is nothing to show that the version could be
            // replaced, so it blocks the rewrite.
            if (aux.symbols.empty())
                foreign.push_back(aux.name + " (of " + need.file + ", asked for by no symbol)");
            for (size_t i : aux.symbols) {
                bool movable = first != nullptr && need.file == kLibc &&
                               std::find_if(std::begin(kFromLibdl), std::end(kFromLibdl), [&](const char* name) {
                                   return names[i] == name;
                               }) != std::end(kFromLibdl);
                if (!movable)
                    foreign.push_back(names[i] + "@" + aux.name);
            }
        }
    }
    // Every obstacle is gathered before refusing, so the message lists them all at once.
    if (!foreign.empty()) {
        std::string list;
        for (const std::string& item : foreign)
            list += (list.empty() ? "" : ", ") + item;
        return refuse("needs " + list + ", above GLIBC_" + ceiling + " with no older version to ask for");
    }

    if (!above.empty()) {
        // Once lowered, dlopen is looked up at the old version, which an older glibc defines in
        // libdl.so.2 and not in libc.so.6. Without the DT_NEEDED entry the loader might not have
        // that library loaded.
        if (needed.count(kLibdl) == 0)
            return refuse(std::string("asks libc.so.6 for functions that ") + kLibdl +
                          " provides before glibc 2.34, but does not need " + kLibdl +
                          " (add it first: patchelf --add-needed " + kLibdl + ")");
        // `first` cannot be null here: each need in `above` has at least one symbol, and each
        // symbol passed the movable test. The symbols borrow the index of a version already asked
        // of libc.so.6, so no entry or string has to be added.
        Aux* base = nullptr;
        for (Need& need : needs)
            if (need.file == kLibc)
                for (Aux& aux : need.auxes)
                    if (aux.name == kPrefix + std::string(first))
                        base = &aux;
        if (base == nullptr)
            return refuse(std::string("needs no ") + kPrefix + first + " of " + kLibc + " to ask for the older versions");

        // The symbols take the first version's index; the needs above go.
        for (auto [need, aux] : above) {
            for (size_t i : aux->symbols) {
                Elf32_Half version = 0;
                get(elf, versym.sh_offset + i * sizeof version, version);
                // Keeps the hidden bit and swaps only the index: with base index 2, 0x0005 becomes
                // 0x0002 and 0x8005 becomes 0x8002.
                put(elf, versym.sh_offset + i * sizeof version, Elf32_Half((version & 0x8000) | base->index));
                outcome.lowered.push_back(names[i] + ": " + aux->name + " -> " + base->name);
            }
            // Only marked for now; erasing inside this loop would shift the entries that `above`
            // and `base` point at.
            aux->drop = true;
        }
        // From here on the pointers in by_index, above and base are stale and must not be used.
        for (Need& need : needs)
            need.auxes.erase(std::remove_if(need.auxes.begin(), need.auxes.end(), [](const Aux& aux) { return aux.drop; }),
                             need.auxes.end());
        // A need left without versions goes as a whole. The file's DT_NEEDED entry stays, so the
        // library is still loaded.
        needs.erase(std::remove_if(needs.begin(), needs.end(), [](const Need& need) { return need.auxes.empty(); }),
                    needs.end());

        // .gnu.version_r written again as the linker lays it out: each need
        // followed by its versions, the rest of the section zero.
        Bytes table;
        for (size_t n = 0; n < needs.size(); ++n) {
            const Need& need = needs[n];
            Elf32_Verneed raw{};
            raw.vn_version = need.version;
            raw.vn_cnt = Elf32_Half(need.auxes.size());
            raw.vn_file = need.file_offset;
            raw.vn_aux = sizeof(Elf32_Verneed);
            // Distance to the next need, or 0 to end the chain: with two versions it is 16 + 2 *
            // 16 = 48.
            raw.vn_next = n + 1 < needs.size() ? Elf32_Word(sizeof(Elf32_Verneed) + need.auxes.size() * sizeof(Elf32_Vernaux)) : 0;
            table.resize(table.size() + sizeof raw);
            put(table, table.size() - sizeof raw, raw);
            for (size_t k = 0; k < need.auxes.size(); ++k) {
                const Aux& aux = need.auxes[k];
                Elf32_Vernaux entry{};
                entry.vna_hash = aux.hash;
                entry.vna_flags = aux.flags;
                entry.vna_other = aux.index;
                entry.vna_name = aux.name_offset;
                entry.vna_next = k + 1 < need.auxes.size() ? sizeof(Elf32_Vernaux) : 0;
                table.resize(table.size() + sizeof entry);
                put(table, table.size() - sizeof entry, entry);
            }
        }
        // Entries that shared bytes (a broken table) could need more room.
        if (table.size() > verneed.sh_size)
            return refuse(".gnu.version_r's entries overlap");
        // The section keeps its size and place, so no other offset in the file has to change.
        std::fill(elf.begin() + verneed.sh_offset, elf.begin() + verneed.sh_offset + verneed.sh_size, 0);
        std::copy(table.begin(), table.end(), elf.begin() + verneed.sh_offset);
        Shdr changed = verneed;
        // The new count goes both into the section header and into DT_VERNEEDNUM below, the two
        // places that were required to agree on input. If the loader's count stayed too high, it
        // would not match the shortened chain.
        changed.sh_info = Elf32_Word(needs.size());
        put(elf, header.e_shoff + verneed_at * sizeof(Shdr), changed);
        Dyn count{};
        get(elf, dynamic.sh_offset + verneed_count_entry * sizeof(Dyn), count);
        count.d_un.d_val = needs.size();
        put(elf, dynamic.sh_offset + verneed_count_entry * sizeof(Dyn), count);
    }

    // Runs after the rewrite, so `highest` tells what the file still asks for. Names without a
    // number are left out, and with no numbered need it stays empty.
    for (const Need& need : needs)
        for (const Aux& aux : need.auxes) {
            std::string number = glibc_number(aux.name);
            if (!number.empty() && (outcome.highest.empty() || compare_versions(number, outcome.highest) > 0))
                outcome.highest = number;
        }
    return outcome;
}

}  // namespace

bool is_version(const std::string& text)
{
    // Refuses empty parts, as in ".2", "2." and "2..3", so that compare_versions finds a number
    // between any two dots. A single number without a dot passes.
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string::npos)
        return false;
    return text.find_first_not_of("0123456789.") == std::string::npos;
}

// Compares part by part as numbers, so 2.4 is below 2.30 (4 < 30), where comparing the text would
// put it above.
int compare_versions(const std::string& a, const std::string& b)
{
    std::istringstream in_a(a), in_b(b);
    for (;;) {
        // A part that is missing reads as 0, so 2.3 and 2.3.0 are equal, while 2.2.5 is above 2.2.
        unsigned long x = 0, y = 0;
        bool more_a = static_cast<bool>(in_a >> x), more_b = static_cast<bool>(in_b >> y);
        if (!more_a && !more_b)
            return 0;
        if (x != y)
            return x < y ? -1 : 1;
        // Skips the dot, which would make the next number fail to read.
        in_a.ignore(1);
        in_b.ignore(1);
    }
}

Outcome lower(std::vector<unsigned char>& elf, const std::string& ceiling)
{
    if (!is_version(ceiling))
        return refuse("the ceiling " + ceiling + " is not a version such as 2.30");
    // The length test comes first because the lines below index the identification bytes directly.
    if (elf.size() < EI_NIDENT || std::memcmp(elf.data(), ELFMAG, SELFMAG) != 0)
        return refuse("not an ELF file");
    // The structures are copied to and from the file without swapping bytes, so file and host must
    // both be little-endian. The first byte of a 16-bit 1 is 1 only on such a host.
    const uint16_t probe = 1;
    unsigned char host_little;
    std::memcpy(&host_little, &probe, 1);
    if (elf[EI_DATA] != ELFDATA2LSB || host_little != 1)
        return refuse("only little-endian ELF files are handled, on a little-endian machine");
    if (elf[EI_VERSION] != EV_CURRENT)
        return refuse("an ELF file of an unknown version");
    // Work on a copy: the file's bytes change only when the whole rewrite succeeds.
    Bytes copy = elf;
    Outcome outcome;
    // The class byte picks the set of structures; the rest of the work is shared by the two
    // instantiations.
    if (elf[EI_CLASS] == ELFCLASS64)
        outcome = lower_as<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn, Elf64_Sym>(copy, ceiling);
    else if (elf[EI_CLASS] == ELFCLASS32)
        outcome = lower_as<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn, Elf32_Sym>(copy, ceiling);
    else
        return refuse("an ELF file of an unknown class");
    // On a refusal the copy is dropped with its partial edits, and the caller's bytes stay as they
    // were.
    if (outcome.ok)
        elf.swap(copy);
    return outcome;
}

}  // namespace glibcfloor
