#pragma once

// The storage behind TDataSet, shared by its source files (storage, editing, filter, sort,
// conversions). Not part of the public interface: include only from core/TDataSet*.cpp.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/TDataFilter.h"
#include "core/TDataSet.h"

namespace dsstore {

inline constexpr qint64 kNullInt = std::numeric_limits<qint64>::min();
constexpr quint32 kNullRef = 0xFFFFFFFFu;
constexpr quint32 kBigFlag = 0x80000000u;
constexpr qint64 kEpochJulianDay = 2440588;  // 1970-01-01
constexpr qint64 kMsPerDay = 86400000;

// Cells live in blocks of 2,048: growing never copies what is already in a full block, and freed
// blocks are small enough for the allocator to reuse (large growing vectors cost page faults). The
// last block grows by doubling up to its full size, so that its unused end stays small beside the
// rows it holds, for a small result as for a large one.
template <class T>
class Blocks {
public:
    static constexpr int kShift = 11;
    static constexpr int kSize = 1 << kShift;

    void push(const T& v) {
        const int offset = size_ & (kSize - 1);
        if (offset == 0) {
            blocks_.emplace_back(new T[kFirst]);
            capLast_ = kFirst;
        } else if (offset == capLast_) {
            growLast();
        }
        blocks_.back()[offset] = v;
        ++size_;
    }
    T& at(int i) { return blocks_[size_t(i) >> kShift][i & (kSize - 1)]; }
    const T& at(int i) const { return blocks_[size_t(i) >> kShift][i & (kSize - 1)]; }
    int size() const { return size_; }
    void clear() {
        blocks_.clear();
        size_ = 0;
        capLast_ = 0;
    }
    qint64 bytes() const {
        return blocks_.empty() ? 0
                               : (qint64(blocks_.size() - 1) * kSize + qint64(capLast_)) * qint64(sizeof(T));
    }

private:
    static constexpr int kFirst = 64;
    void growLast() {
        const int cap = std::min(capLast_ * 2, kSize);
        std::unique_ptr<T[]> block(new T[cap]);
        for (int i = 0; i < capLast_; ++i)
            block[i] = std::move(blocks_.back()[i]);
        blocks_.back() = std::move(block);
        capLast_ = cap;
    }
    std::vector<std::unique_ptr<T[]>> blocks_;
    int size_ = 0;
    int capLast_ = 0;
};

// UTF-8 texts packed one after another in 64 KiB blocks, each behind a varint length. A cell
// holds a 32-bit reference; texts too long for a block are kept apart.
class TextArena {
public:
    static constexpr quint32 kBlock = 1u << 16;
    static constexpr size_t kLongText = 8192;

    quint32 add(const char* s, size_t n) {
        if (n >= kLongText) {
            big_.emplace_back(s, qsizetype(n));
            return kBigFlag | quint32(big_.size() - 1);
        }
        const size_t need = n + 3;  // at most a 2-byte varint (n < 16384) plus slack
        if (blocks_.empty() || used_ + need > kBlock) {
            // The first block starts small and doubles: a one-row result does not hold (and free)
            // a whole block. Texts keep their offsets when it grows.
            const quint32 first = quint32(std::max<size_t>(kFirst, need));
            blocks_.emplace_back(new char[blocks_.empty() ? first : kBlock]);
            capLast_ = blocks_.size() == 1 ? first : kBlock;
            used_ = 0;
        } else if (used_ + need > capLast_) {
            quint32 cap = capLast_;
            while (used_ + need > cap)
                cap = std::min(cap * 2, kBlock);
            std::unique_ptr<char[]> grown(new char[cap]);
            std::memcpy(grown.get(), blocks_.back().get(), used_);
            blocks_.back() = std::move(grown);
            capLast_ = cap;
        }
        char* base = blocks_.back().get();
        const quint32 ref = quint32((blocks_.size() - 1) * kBlock + used_);
        char* p = base + used_;
        if (n < 128) {
            *p++ = char(n);
        } else {
            *p++ = char(0x80 | (n & 0x7F));
            *p++ = char(n >> 7);
        }
        if (n) std::memcpy(p, s, n);
        used_ = quint32(p - base + n);
        return ref;
    }

    void get(quint32 ref, const char** s, size_t* n) const {
        if (ref & kBigFlag) {
            const QByteArray& b = big_[ref & ~kBigFlag];
            *s = b.constData();
            *n = size_t(b.size());
            return;
        }
        const unsigned char* p =
            reinterpret_cast<const unsigned char*>(blocks_[ref / kBlock].get() + (ref % kBlock));
        size_t len = p[0];
        if (len & 0x80) {
            len = (len & 0x7F) | (size_t(p[1]) << 7);
            p += 2;
        } else {
            p += 1;
        }
        *s = reinterpret_cast<const char*>(p);
        *n = len;
    }

    void clear() {
        blocks_.clear();
        big_.clear();
        used_ = 0;
        capLast_ = 0;
    }
    qint64 bytes() const {
        qint64 b = blocks_.empty() ? 0 : qint64(blocks_.size() - 1) * kBlock + capLast_;
        for (const auto& x : big_)
            b += x.size();
        return b;
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<QByteArray> big_;
    quint32 used_ = 0;
    quint32 capLast_ = 0;  // size of the last block (the first grows up to kBlock)
    static constexpr quint32 kFirst = 1024;
};

enum class Store { Int, Dbl, Ref, Var };

inline Store storeOf(TFieldKind kind) {
    switch (kind) {
        case TFieldKind::Integer:
        case TFieldKind::DateTime:
        case TFieldKind::Boolean:
            return Store::Int;
        case TFieldKind::Float:
            return Store::Dbl;
        case TFieldKind::Text:
        case TFieldKind::Memo:
            return Store::Ref;
        default:
            return Store::Var;
    }
}

struct Column {
    TFieldKind kind;
    Store store;
    Blocks<qint64> ints;
    Blocks<double> dbls;
    Blocks<quint32> refs;
    Blocks<QVariant> vars;

    void clear() {
        ints.clear();
        dbls.clear();
        refs.clear();
        vars.clear();
    }
};

inline bool isNullDouble(double v) {
    return std::isnan(v);
}
inline const double kNullDouble = std::numeric_limits<double>::quiet_NaN();

inline char foldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Floats by a display format: "0" gives no decimals, "0.00" always two, "0.##" (the default) up to two.
QString formatFloat(double v, const QString& format);
// A stored wall time as "yyyy-MM-dd", with " hh:mm:ss" when it is not midnight.
QString formatDateTimeMs(qint64 ms);
// Text order of the local sort and of filter comparisons: bytes of UTF-8 (code point order),
// ASCII letters without regard to case.
int compareText(const char* a, size_t an, const char* b, size_t bn);
// The value of one stored cell.
QVariant cellAt(const Column& col, const TextArena& arena, int r);
// Brings a value to the kind of its column, so that the pending row holds what a post will store.
QVariant coerce(const TField* f, const QVariant& value);
// Writes a value (already coerced) into a stored cell.
void storeCell(Column& col, TextArena& arena, int r, const QVariant& v);

}  // namespace dsstore

struct TDataSet::Data {
    using Column = dsstore::Column;
    using TextArena = dsstore::TextArena;
    std::vector<std::unique_ptr<TField>> fields;
    std::vector<Column> columns;
    TextArena arena;
    int rows = 0;                 // physical rows, deleted ones included
    std::vector<quint8> deleted;  // per physical row
    std::vector<int> order;       // view order: physical rows after filter and sort
    int cur = -1;                 // position in order
    State state = State::Inactive;
    std::vector<QVariant> buffer;  // pending row in Edit/Insert
    int editPhysical = -1;
    int calcPhysical = -1;
    int loadColumn = 0;
    int disableCount = 0;
    bool eof = false;
    QString filterText;
    bool filtered = false;
    std::unique_ptr<TFilterNode> filter;
    QString sortText;
    std::vector<std::pair<int, bool>> sortKeys;  // column, descending
    // While the order is computed: per sort key on text, the rank of each row's text in the sort
    // order (pinyin for Chinese), so that rows compare by integers; empty otherwise.
    std::vector<std::vector<quint32>> sortRanks;
    std::function<void(TDataSet&)> calc;
};
