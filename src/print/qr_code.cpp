#include "print/qr_code.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "graphics/picture_store.h"
#include "runtime/error_report.h"

namespace tuvak::inline print {
namespace {

constexpr int kLowestVersion = 1;
constexpr int kHighestVersion = 40;
constexpr int kMaskCount = 8;

// By level (L, M, Q, H) and version.
constexpr std::int8_t kEccPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}};
constexpr std::int8_t kBlockCount[4][41] = {
    {-1, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8,  9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81}};
/// The two bits that the format information gives each level.
constexpr int kLevelBits[4] = {1, 0, 3, 2};

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

enum class Mode { Numeric = 1, Alphanumeric = 2, Byte = 4 };

int rawDataModules(int version) {
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int alignments = version / 7 + 2;
        modules -= (25 * alignments - 10) * alignments - 55;
        if (version >= 7) modules -= 36;
    }
    return modules;
}

int dataCodewords(int version, QrLevel level) {
    const int index = static_cast<int>(level);
    return rawDataModules(version) / 8 - kEccPerBlock[index][version] * kBlockCount[index][version];
}

int countBits(Mode mode, int version) {
    const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    constexpr int kWidths[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    return kWidths[mode == Mode::Numeric ? 0 : mode == Mode::Alphanumeric ? 1 : 2][range];
}

class BitBuffer {
public:
    void append(std::uint32_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) bits_.push_back((value >> bit & 1) != 0);
    }
    std::size_t size() const { return bits_.size(); }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> result(bits_.size() / 8);
        for (std::size_t i = 0; i < result.size() * 8; ++i) result[i / 8] |= bits_[i] ? 0x80 >> (i % 8) : 0;
        return result;
    }

private:
    std::vector<bool> bits_;
};

Mode modeOf(std::string_view text) {
    if (std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return Mode::Numeric;
    if (std::ranges::all_of(text, [](char c) { return kAlphanumeric.find(c) != std::string_view::npos; }))
        return Mode::Alphanumeric;
    return Mode::Byte;
}

void appendData(BitBuffer& bits, std::string_view text, Mode mode) {
    if (mode == Mode::Numeric) {
        for (std::size_t at = 0; at < text.size(); at += 3) {
            const std::string_view group = text.substr(at, 3);
            bits.append(static_cast<std::uint32_t>(std::stoi(std::string(group))), group.size() == 3   ? 10
                                                                                   : group.size() == 2 ? 7
                                                                                                       : 4);
        }
    } else if (mode == Mode::Alphanumeric) {
        for (std::size_t at = 0; at < text.size(); at += 2) {
            const auto first = static_cast<std::uint32_t>(kAlphanumeric.find(text[at]));
            if (at + 1 < text.size()) {
                bits.append(first * 45 + static_cast<std::uint32_t>(kAlphanumeric.find(text[at + 1])), 11);
            } else {
                bits.append(first, 6);
            }
        }
    } else {
        for (const char c : text) bits.append(static_cast<unsigned char>(c), 8);
    }
}

// Reed-Solomon over GF(256) with the polynomial 0x11D.
std::uint8_t multiply(std::uint8_t x, std::uint8_t y) {
    int product = 0;
    for (int bit = 7; bit >= 0; --bit) {
        product = (product << 1) ^ ((product >> 7) * 0x11D);
        product ^= ((y >> bit) & 1) * x;
    }
    return static_cast<std::uint8_t>(product);
}

std::vector<std::uint8_t> divisor(int degree) {
    std::vector<std::uint8_t> result(static_cast<std::size_t>(degree));
    result.back() = 1;
    std::uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        for (std::size_t j = 0; j < result.size(); ++j) {
            result[j] = multiply(result[j], root);
            if (j + 1 < result.size()) result[j] ^= result[j + 1];
        }
        root = multiply(root, 0x02);
    }
    return result;
}

std::vector<std::uint8_t> remainder(std::span<const std::uint8_t> data, const std::vector<std::uint8_t>& by) {
    std::vector<std::uint8_t> result(by.size());
    for (const std::uint8_t byte : data) {
        const std::uint8_t factor = byte ^ result.front();
        result.erase(result.begin());
        result.push_back(0);
        for (std::size_t i = 0; i < result.size(); ++i) result[i] ^= multiply(by[i], factor);
    }
    return result;
}

std::vector<std::uint8_t> withErrorCorrection(const std::vector<std::uint8_t>& data, int version, QrLevel level) {
    const int index = static_cast<int>(level);
    const int blocks = kBlockCount[index][version];
    const int eccLength = kEccPerBlock[index][version];
    const int raw = rawDataModules(version) / 8;
    const int shortBlocks = blocks - raw % blocks;
    const int shortLength = raw / blocks;
    const auto by = divisor(eccLength);
    std::vector<std::vector<std::uint8_t>> parts;
    std::size_t at = 0;
    for (int block = 0; block < blocks; ++block) {
        const std::size_t length = static_cast<std::size_t>(shortLength - eccLength + (block < shortBlocks ? 0 : 1));
        std::vector<std::uint8_t> part(data.begin() + static_cast<long>(at),
                                       data.begin() + static_cast<long>(at + length));
        at += length;
        const auto ecc = remainder(part, by);
        if (block < shortBlocks) part.push_back(0);  // a place holder, left out below
        part.insert(part.end(), ecc.begin(), ecc.end());
        parts.push_back(std::move(part));
    }
    std::vector<std::uint8_t> result;
    for (std::size_t i = 0; i < parts.front().size(); ++i) {
        for (std::size_t block = 0; block < parts.size(); ++block) {
            const bool isHolder =
                i == static_cast<std::size_t>(shortLength - eccLength) && block < static_cast<std::size_t>(shortBlocks);
            if (!isHolder) result.push_back(parts[block][i]);
        }
    }
    return result;
}

class Matrix {
public:
    explicit Matrix(int version) : size_(version * 4 + 17), dark_(cells(), false), function_(cells(), false) {
        drawFunctionPatterns(version);
    }

    int size() const { return size_; }
    bool dark(int row, int column) const { return dark_[index(row, column)]; }

    void place(const std::vector<std::uint8_t>& codewords) {
        std::size_t bit = 0;
        for (int right = size_ - 1; right >= 1; right -= 2) {
            if (right == 6) right = 5;
            for (int step = 0; step < size_; ++step) {
                for (int j = 0; j < 2; ++j) {
                    const int column = right - j;
                    const bool upward = ((right + 1) & 2) == 0;
                    const int row = upward ? size_ - 1 - step : step;
                    if (function_[index(row, column)] || bit >= codewords.size() * 8) continue;
                    dark_[index(row, column)] = (codewords[bit / 8] >> (7 - bit % 8) & 1) != 0;
                    ++bit;
                }
            }
        }
    }

    void applyMask(int mask) {
        for (int row = 0; row < size_; ++row) {
            for (int column = 0; column < size_; ++column) {
                if (!function_[index(row, column)] && masks(mask, row, column)) dark_[index(row, column)].flip();
            }
        }
    }

    void drawFormat(QrLevel level, int mask) {
        const int data = kLevelBits[static_cast<int>(level)] << 3 | mask;
        int rem = data;
        for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
        const int bits = (data << 10 | rem) ^ 0x5412;
        const auto bit = [bits](int i) { return (bits >> i & 1) != 0; };
        for (int i = 0; i <= 5; ++i) set(i, 8, bit(i));
        set(7, 8, bit(6));
        set(8, 8, bit(7));
        set(8, 7, bit(8));
        for (int i = 9; i < 15; ++i) set(8, 14 - i, bit(i));
        for (int i = 0; i < 8; ++i) set(8, size_ - 1 - i, bit(i));
        for (int i = 8; i < 15; ++i) set(size_ - 15 + i, 8, bit(i));
        set(size_ - 8, 8, true);
    }

    long penalty() const;

private:
    std::size_t cells() const { return static_cast<std::size_t>(size_ * size_); }
    std::size_t index(int row, int column) const { return static_cast<std::size_t>(row * size_ + column); }

    void set(int row, int column, bool isDark) {
        dark_[index(row, column)] = isDark;
        function_[index(row, column)] = true;
    }

    static bool masks(int mask, int row, int column) {
        const int product = row * column;
        switch (mask) {
            case 0: return (row + column) % 2 == 0;
            case 1: return row % 2 == 0;
            case 2: return column % 3 == 0;
            case 3: return (row + column) % 3 == 0;
            case 4: return (row / 2 + column / 3) % 2 == 0;
            case 5: return product % 2 + product % 3 == 0;
            case 6: return (product % 2 + product % 3) % 2 == 0;
            default: return ((row + column) % 2 + product % 3) % 2 == 0;
        }
    }

    void drawFinder(int centreRow, int centreColumn) {
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const int row = centreRow + dy;
                const int column = centreColumn + dx;
                const int distance = std::max(std::abs(dx), std::abs(dy));
                if (row >= 0 && row < size_ && column >= 0 && column < size_)
                    set(row, column, distance != 2 && distance != 4);
            }
        }
    }

    void drawAlignment(int centreRow, int centreColumn) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx)
                set(centreRow + dy, centreColumn + dx, std::max(std::abs(dx), std::abs(dy)) != 1);
        }
    }

    /// The standard's centres: 6, then evenly to size - 7 (version 32 has its own step).
    std::vector<int> alignmentCentres(int version) const {
        if (version == 1) return {};
        const int count = version / 7 + 2;
        const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
        std::vector<int> centres{6};
        for (int i = count - 2; i >= 0; --i) centres.push_back(size_ - 7 - i * step);
        return centres;
    }

    void drawFunctionPatterns(int version) {
        for (int i = 0; i < size_; ++i) {
            set(6, i, i % 2 == 0);
            set(i, 6, i % 2 == 0);
        }
        drawFinder(3, 3);
        drawFinder(3, size_ - 4);
        drawFinder(size_ - 4, 3);
        const auto centres = alignmentCentres(version);
        const std::size_t count = centres.size();
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = 0; j < count; ++j) {
                const bool onFinder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
                if (!onFinder) drawAlignment(centres[i], centres[j]);
            }
        }
        drawFormat(QrLevel::L, 0);
        if (version < 7) return;
        int rem = version;
        for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        const long bits = static_cast<long>(version) << 12 | rem;
        for (int i = 0; i < 18; ++i) {
            const bool bit = (bits >> i & 1) != 0;
            const int a = size_ - 11 + i % 3;
            const int b = i / 3;
            set(b, a, bit);
            set(a, b, bit);
        }
    }

    int size_;
    std::vector<bool> dark_;
    std::vector<bool> function_;
};

long Matrix::penalty() const {
    long score = 0;
    const auto line = [&](bool byRow, int fixed, int i) { return byRow ? dark(fixed, i) : dark(i, fixed); };
    for (const bool byRow : {true, false}) {
        for (int fixed = 0; fixed < size_; ++fixed) {
            int run = 0;
            bool colour = false;
            for (int i = 0; i < size_; ++i) {
                const bool current = line(byRow, fixed, i);
                run = i > 0 && current == colour ? run + 1 : 1;
                colour = current;
                if (run == 5) score += 3;
                if (run > 5) score += 1;
                // Dark, light, dark×3, light, dark, with four light modules on one side.
                if (i >= 10) {
                    static constexpr bool kPattern[] = {true, false, true, true, true, false, true};
                    const auto matches = [&](int from) {
                        for (int k = 0; k < 7; ++k) {
                            if (line(byRow, fixed, from + k) != kPattern[k]) return false;
                        }
                        return true;
                    };
                    const auto light = [&](int from) {
                        for (int k = 0; k < 4; ++k) {
                            if (line(byRow, fixed, from + k)) return false;
                        }
                        return true;
                    };
                    if ((matches(i - 10) && light(i - 3)) || (matches(i - 6) && light(i - 10))) score += 40;
                }
            }
        }
    }
    long darkCount = 0;
    for (int row = 0; row < size_; ++row) {
        for (int column = 0; column < size_; ++column) {
            darkCount += dark(row, column) ? 1 : 0;
            if (row + 1 < size_ && column + 1 < size_) {
                const bool c = dark(row, column);
                if (c == dark(row + 1, column) && c == dark(row, column + 1) && c == dark(row + 1, column + 1))
                    score += 3;
            }
        }
    }
    const long total = static_cast<long>(size_) * size_;
    const long deviation = (std::abs(darkCount * 20 - total * 10) + total - 1) / total - 1;
    return score + std::max(deviation, 0L) * 10;
}

std::string withoutTrailingBlanks(std::string_view text) {
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace

std::optional<QrMatrix> makeQrMatrix(std::string_view given, QrLevel level, int mask) {
    const std::string text = withoutTrailingBlanks(given);
    const Mode mode = modeOf(text);
    int version = kLowestVersion;
    BitBuffer bits;
    for (; version <= kHighestVersion; ++version) {
        BitBuffer trial;
        trial.append(static_cast<std::uint32_t>(mode), 4);
        const int width = countBits(mode, version);
        if (text.size() >= (std::size_t{1} << width)) continue;
        trial.append(static_cast<std::uint32_t>(text.size()), width);
        appendData(trial, text, mode);
        if (trial.size() <= static_cast<std::size_t>(dataCodewords(version, level)) * 8) {
            bits = trial;
            break;
        }
    }
    if (version > kHighestVersion) return std::nullopt;
    const std::size_t capacity = static_cast<std::size_t>(dataCodewords(version, level)) * 8;
    bits.append(0, static_cast<int>(std::min<std::size_t>(4, capacity - bits.size())));
    bits.append(0, static_cast<int>((8 - bits.size() % 8) % 8));
    for (std::uint32_t pad = 0xEC; bits.size() < capacity; pad ^= 0xEC ^ 0x11) bits.append(pad, 8);

    Matrix matrix(version);
    matrix.place(withErrorCorrection(bits.bytes(), version, level));
    if (mask < 0 || mask >= kMaskCount) {
        long best = 0;
        for (int trial = 0; trial < kMaskCount; ++trial) {
            matrix.applyMask(trial);
            matrix.drawFormat(level, trial);
            const long score = matrix.penalty();
            if (trial == 0 || score < best) {
                best = score;
                mask = trial;
            }
            matrix.applyMask(trial);
        }
    }
    matrix.applyMask(mask);
    matrix.drawFormat(level, mask);

    QrMatrix result{matrix.size(), version, mask, {}};
    result.dark.reserve(static_cast<std::size_t>(result.size * result.size));
    for (int row = 0; row < result.size; ++row) {
        for (int column = 0; column < result.size; ++column) result.dark.push_back(matrix.dark(row, column));
    }
    return result;
}

bool makeQrCode(int slot, QrLevel level, int moduleSize, std::string_view text, int mask) {
    constexpr int kQuietZone = 4;
    if (!imageHandleSlot(slot)) return false;
    const auto matrix = makeQrMatrix(text, level, mask);
    if (!matrix) {
        raiseRuntimeError(Error::LineTooWide);
        return false;
    }
    moduleSize = std::max(moduleSize, 1);
    const int side = (matrix->size + 2 * kQuietZone) * moduleSize;
    StoredPicture* picture = openPictureSlot(slot, {side, side}, 24);
    if (!picture) return false;
    picture->pixels.fill(picture->pixels.bounds(), kWhiteRgb);
    for (int row = 0; row < matrix->size; ++row) {
        for (int column = 0; column < matrix->size; ++column) {
            if (!matrix->at(row, column)) continue;
            picture->pixels.fill(
                {(row + kQuietZone) * moduleSize, (column + kQuietZone) * moduleSize, moduleSize, moduleSize}, 0);
        }
    }
    return true;
}

}  // namespace tuvak::inline print
