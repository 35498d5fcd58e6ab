/*
 * Turns the words after the command name into ReduceOptions in a single pass. A Parser holds the
 * read position, the option names seen so far and the caller's message; its helpers consume value
 * words and check them, and the first problem stops the pass with false and one message. Numbers
 * are held to the ranges of the dialog fields they will be typed into. Input and output are
 * checked last, because words may come in any order.
 */
#include "reduce_options.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The dialog's real fields take 0 to 9.0e18, its integer field 0 to 2147483647.
const LReal FIELD_MAX = 9.0e18;
const LReal INTEGER_FIELD_MAX = 2147483647.0;

bool ParseNumber(const std::string& word, LReal& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    // The whole word must be used up, which refuses "50x". strtod accepts "inf" and "nan", hence
    // the isfinite test.
    return *end == 0 && errno == 0 && std::isfinite(out);
}

bool IsWhole(LReal v) {
    return std::floor(v) == v;
}

// Built with a brace list in ParseReduceOptions, so the order of the fields matters. args and
// message are references and must outlive the parser.
struct Parser {
    const std::vector<std::string>& args;
    size_t next = 0;
    std::string& message;
    std::vector<std::string> seen;

    // The result is false in every case, so a caller can set the message and give up in one return
    // statement.
    bool Fail(const std::string& text) {
        message = text;
        return false;
    }
    // The value word after option `name`.
    bool Value(const std::string& name, std::string& out) {
        // The next word is taken even when it starts with a dash. That lets "--error -1" reach the
        // range check and be told the allowed range, but "-o --preview" names a file "--preview".
        if (next >= args.size()) return Fail(name + " needs a value");
        out = args[next++];
        return true;
    }
    // A number in [min, max] (above min when openMin), whole when asked.
    bool Number(const std::string& name, LReal min, bool openMin, LReal max, bool whole, LReal& out) {
        std::string word;
        if (!Value(name, word)) return false;
        if (!ParseNumber(word, out)) return Fail(name + " takes a number, not \"" + word + "\"");
        if (whole && !IsWhole(out)) return Fail(name + " takes a whole number, not " + word);
        // For --percent the minimum 0 is open: 0 is refused as not "above 0 and at most 100",
        // while 100 itself passes.
        if (out < min || (openMin && out == min) || out > max) {
            std::string range =
                (openMin ? "above " : "from ") + Trim(min) + (openMin ? " and at most " : " to ") + Trim(max);
            return Fail(name + " must be " + range + ", not " + word);
        }
        return true;
    }
    static std::string Trim(LReal v) {
        char buf[64];
        // Ten significant digits are just enough to show 2147483647 in full; 9.0e18 prints as
        // 9e+18.
        std::snprintf(buf, sizeof buf, "%.10g", v);
        return buf;
    }
    // Called for every option word, including unknown ones, which are refused later in the pass.
    bool Once(const std::string& name) {
        for (const std::string& s : seen)
            if (s == name) return Fail(name + " is given twice");
        seen.push_back(name);
        return true;
    }
};

// A whole-number weight gets the integer field's limit, the others the real field's. The given
// flag is set even if the number is then refused, but in that case the whole parse fails.
bool Weight(Parser& p, const std::string& name, bool whole, WeightOption& w) {
    w.given = true;
    return p.Number(name, 0.0, false, whole ? INTEGER_FIELD_MAX : FIELD_MAX, whole, w.value);
}
} // namespace

const char* ReduceUsage() {
    return "usage: vesmora reduce IN.obj -o OUT.obj [options]\n"
           "target (one of them; default --percent 50):\n"
           "  --points N                 keep N points (one polygon object only)\n"
           "  --percent P                keep P % of each object's points (0 < P <= 100)\n"
           "  --error E                  reduce while the error stays at most E\n"
           "settings:\n"
           "  --preview                  compute the preview first, then move it to the target and commit\n"
           "  --weighting W              area (default), angle, unweighted or area-normalized\n"
           "  --no-penalties             switch the mesh penalties off\n"
           "  --boundary-weight W        weight of the border constraints (default 1000)\n"
           "  --compactness-weight W     compactness penalty weight (default 100)\n"
           "  --inversion-weight W       inversion penalty weight (default 100)\n"
           "  --degree-weight N          degree penalty weight, a whole number (default 10)\n"
           "  --children                 also reduce the polygon objects below each object\n";
}

// Fills out as it reads, so after a false result it may hold the values of earlier words and
// should not be used.
bool ParseReduceOptions(const std::vector<std::string>& args, ReduceOptions& out, std::string& message) {
    Parser p{args, 0, message, {}};
    bool targetGiven = false;
    while (p.next < args.size()) {
        const std::string word = args[p.next++];
        // A lone "-" counts as a file name. An empty word does too, but leaves the input empty, so
        // on its own it ends in "no input file".
        if (word.empty() || word[0] != '-' || word == "-") {
            if (!out.input.empty()) return p.Fail("one input file only, not also " + word);
            out.input = word;
            continue;
        }
        if (!p.Once(word)) return false;
        const bool isTarget = word == "--points" || word == "--percent" || word == "--error";
        // Repeating the same target was already caught by Once, so this reports two different
        // ones, such as "--points 5 --percent 10".
        if (isTarget && targetGiven) return p.Fail("give one target: --points, --percent or --error");
        targetGiven = targetGiven || isTarget;
        LReal number = 0.0;
        if (word == "-o") {
            if (!p.Value(word, out.output)) return false;
        } else if (word == "--points") {
            if (!p.Number(word, 1.0, false, INTEGER_FIELD_MAX, true, number)) return false;
            out.target = ReduceTarget::POINTS;
            // Cannot overflow or drop a fraction: Number has just limited the value to whole
            // numbers from 1 to 2147483647.
            out.points = LONG(number);
        } else if (word == "--percent") {
            if (!p.Number(word, 0.0, true, 100.0, false, out.percent)) return false;
            out.target = ReduceTarget::PERCENT;
        } else if (word == "--error") {
            if (!p.Number(word, 0.0, false, FIELD_MAX, false, out.error)) return false;
            out.target = ReduceTarget::ERROR;
        } else if (word == "--weighting") {
            if (!p.Value(word, out.weighting)) return false;
            if (out.weighting != "area" && out.weighting != "angle" && out.weighting != "unweighted" &&
                out.weighting != "area-normalized")
                return p.Fail("--weighting takes area, angle, unweighted or area-normalized, not " +
                              out.weighting);
        } else if (word == "--preview") {
            out.preview = true;
        } else if (word == "--no-penalties") {
            out.noPenalties = true;
        } else if (word == "--children") {
            out.children = true;
        } else if (word == "--boundary-weight") {
            if (!Weight(p, word, false, out.boundaryWeight)) return false;
        } else if (word == "--compactness-weight") {
            if (!Weight(p, word, false, out.compactnessWeight)) return false;
        } else if (word == "--inversion-weight") {
            if (!Weight(p, word, false, out.inversionWeight)) return false;
        } else if (word == "--degree-weight") {
            if (!Weight(p, word, true, out.degreeWeight)) return false;
        } else {
            return p.Fail("unknown option " + word);
        }
    }
    if (out.input.empty()) return p.Fail("no input file");
    if (out.output.empty()) return p.Fail("no output file (-o OUT.obj)");
    return true;
}
