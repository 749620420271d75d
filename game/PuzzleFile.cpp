#include "game/PuzzleFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tovik {

namespace {

// Blanks and control characters between fields. A NUL is one of them too:
// a field already ends at it, and skipping it keeps the split moving.
bool isBlank(unsigned char c) { return c <= 32; }

std::string errorText(int err)
{
    return std::generic_category().message(err);
}

// Closes the descriptor however the read ends.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

} // namespace

void SplitDelimited(char separator, std::string_view text, std::vector<std::string>& list)
{
    list.clear();
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(static_cast<unsigned char>(text[i])))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        std::string field;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            const std::size_t start = i;
            while (i < n && text[i] != separator && !isBlank(static_cast<unsigned char>(text[i])))
                ++i;
            field.assign(text.substr(start, i - start));
        }
        list.push_back(std::move(field));
        skipBlanks();
        if (i < n && text[i] == separator) {
            if (i == n - 1)
                list.emplace_back();
            ++i;
            skipBlanks();
        }
    }
}

bool IsDigitString(std::string_view text)
{
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

TPuzzleFileContent ParsePuzzleText(std::string_view bytes, bool truncated)
{
    TPuzzleFileContent out;
    // Lines end with a line feed; a final one starts no further line.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields;
    std::string line;
    std::size_t i = 0;
    while (i < bytes.size()) {
        line.clear();
        while (i < bytes.size() && bytes[i] != '\n') {
            if (bytes[i] != '\r')
                line += bytes[i];
            ++i;
        }
        if (i < bytes.size())
            ++i; // the line feed
        SplitDelimited(';', line, fields);
        out.maxFields = std::max(out.maxFields, static_cast<int>(fields.size()));
        ++out.lines;
        if (out.lines <= 9)
            rows.push_back(fields);
    }
    if (truncated || out.lines != 9) {
        out.check = TPuzzleFileCheck::LineCount;
        return out;
    }
    if (out.maxFields != 9) {
        out.check = TPuzzleFileCheck::ColumnCount;
        return out;
    }
    TDigitGrid digits{};
    for (int r = 1; r <= 9; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        for (int c = 1; c <= 9; ++c) {
            // Cells a short line does not reach are empty, and fail here.
            const std::string_view cell = static_cast<std::size_t>(c) <= row.size()
                ? std::string_view(row[static_cast<std::size_t>(c - 1)])
                : std::string_view();
            if (!IsDigitString(cell)) {
                out.check = TPuzzleFileCheck::NotDigits;
                return out;
            }
            digits[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = cell[0] - '0';
        }
    }
    out.digits = digits;
    out.check = TPuzzleFileCheck::Accepted;
    return out;
}

TPuzzleFileContent ReadPuzzleFile(const std::string& path)
{
    // O_NONBLOCK: a pipe or device chosen in place of a file answers now
    // instead of waiting for a writer, and is then refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw EInOutError(errorText(errno));
    const Descriptor closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EInOutError(errorText(errno));
    if (!S_ISREG(st.st_mode))
        throw EInOutError(S_ISDIR(st.st_mode) ? errorText(EISDIR) : std::string("Not a regular file"));
    std::string bytes(kPuzzleFileMaxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EInOutError(errorText(errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    const bool truncated = got > kPuzzleFileMaxBytes;
    if (truncated)
        bytes.resize(kPuzzleFileMaxBytes);
    return ParsePuzzleText(bytes, truncated);
}

std::string PuzzleFileText(const TDigitGrid& digits)
{
    std::string text;
    text.reserve(9 * 19);
    for (std::size_t r = 1; r <= 9; ++r) {
        for (std::size_t c = 1; c <= 9; ++c) {
            const int v = digits[c][r];
            if (c > 1)
                text += ';';
            text += static_cast<char>('0' + (v >= 0 && v <= 9 ? v : 0));
        }
        text += "\r\n";
    }
    return text;
}

void WritePuzzleFile(const std::string& path, const TDigitGrid& digits)
{
    const std::string text = PuzzleFileText(digits);
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw EInOutError(errorText(errno ? errno : EIO));
    const std::size_t put = std::fwrite(text.data(), 1, text.size(), f);
    const int writeErr = errno;
    const bool closed = std::fclose(f) == 0;
    if (put != text.size())
        throw EInOutError(errorText(writeErr ? writeErr : EIO));
    if (!closed)
        throw EInOutError(errorText(errno ? errno : EIO));
}

std::string PuzzleFileSaveName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && dot >= nameStart;
    if (hasExt && path.compare(dot, std::string::npos, ".csv") == 0)
        return path;
    return path + ".csv";
}

} // namespace tovik
