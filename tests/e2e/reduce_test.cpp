// `vesmora reduce` and `vesmora demo` on real OBJ files, run as a user runs them.
#include "ge_scene.h"
#include "ge_sceneids.h"
#include "obj_io.h"
#include "runtime.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

namespace {
const LONG N = 12; // grid cells per side: 169 points, 144 quads
// The middle column: u is 6 / 12 = 0.5 on the left side and 1.5 on the right.
const LONG SEAM = 6;
const LONG GRID_POINTS = (N + 1) * (N + 1);

// OBJ text of `objects` bumpy N x N grids of quads side by side. Each grid's UVs have a seam at column
// SEAM: the faces right of it take u + 1, so the points of that column carry two UVs.
std::string GridObj(LONG objects) {
    std::string text = "# test grid\n";
    for (LONG k = 0; k < objects; ++k) {
        text += "o grid" + std::to_string(k) + "\n";
        for (LONG j = 0; j <= N; ++j)
            for (LONG i = 0; i <= N; ++i) {
                const double z = 0.3 * std::sin(i * 0.7) * std::cos(j * 0.5);
                // A grid is 12 units wide and the step is 20, so neighbouring objects stay 8 units
                // apart and share no position.
                text += "v " + std::to_string(i + 20 * k) + " " + std::to_string(j) + " " +
                        std::to_string(z) + "\n";
            }
        // Two complete UV sets are written, u from 0 to 1 and then from 1 to 2, both in the row
        // order of the points. A point's offset in the grid therefore also finds its UV in either
        // set.
        for (LONG side = 0; side < 2; ++side)
            for (LONG j = 0; j <= N; ++j)
                for (LONG i = 0; i <= N; ++i)
                    text += "vt " + std::to_string(double(i) / N + side) + " " +
                            std::to_string(double(j) / N) + "\n";
        // OBJ indices start at 1 and run on through the whole file, so object k begins after the
        // entries of all grids before it. With two UV sets per grid the UV step is doubled: k = 1
        // gives v0 = 170 and t0 = 339.
        const LONG v0 = k * GRID_POINTS + 1, t0 = 2 * k * GRID_POINTS + 1;
        for (LONG j = 0; j < N; ++j)
            for (LONG i = 0; i < N; ++i) {
                // The face in column 5 ends at the seam with u 0.5 and the face in column 6 starts
                // there with u 1.5, while both name the same points.
                const LONG t = t0 + (i >= SEAM ? GRID_POINTS : 0);
                // The corners go round the cell, not row by row: the first cell gives 0, 1, 14,
                // 13. Swapping the last two would make a crossed quad.
                const LONG corners[4] = {j * (N + 1) + i, j * (N + 1) + i + 1, (j + 1) * (N + 1) + i + 1,
                                         (j + 1) * (N + 1) + i};
                text += "f";
                for (LONG c : corners)
                    text += " " + std::to_string(v0 + c) + "/" + std::to_string(t + c);
                text += "\n";
            }
    }
    return text;
}

// The OBJ file read back by the host's reader (a damaged file fails here).
struct Scene {
    // Owned by the Scene and freed in its destructor, so the objects handed out by Objects() must
    // not be used after the Scene is gone.
    BaseDocument* doc = nullptr;
    explicit Scene(const std::string& path) {
        String message;
        EXPECT_TRUE(host::scene::ReadObj(Filename(path.c_str()), doc, message)) << message.Std();
    }
    ~Scene() { BaseDocument::Free(doc); }
    // A failed read does not stop the constructor. With a null document the list is empty, and the
    // callers' check of its size then ends the test before an object is touched.
    std::vector<PolygonObject*> Objects() const {
        std::vector<PolygonObject*> out;
        for (BaseObject* op = doc ? doc->GetFirstObject() : nullptr; op; op = op->GetNext())
            if (op->IsInstanceOf(Opolygon)) out.push_back(static_cast<PolygonObject*>(op));
        return out;
    }
};

// A reduced grid as a user expects it: valid polygons, some quads left, and UVs kept per corner: no
// face straddles the seam, and the seam is not welded: a point that faces of both sides share carries
// a UV on each side, apart by about one in u. (Each side's UVs are interpolated in that side's own
// faces as the points move, so after a strong reduction the two drift apart by a tenth or more.)
::testing::AssertionResult KeepsQuadsAndSeam(PolygonObject* op) {
    const UVWTag* uvw = static_cast<const UVWTag*>(op->GetTag(Tuvw));
    if (!uvw) return ::testing::AssertionFailure() << "no UVW tag";
    const CPolygon* polys = op->GetPolygonR();
    LONG quads = 0;
    std::map<LONG, std::map<LONG, Vector>> uvOfPoint; // point -> side -> a UV of that side
    for (LONG f = 0; f < op->GetPolygonCount(); ++f) {
        const CPolygon& p = polys[f];
        // c == d is left out of this test because it marks a triangle, which is a valid result.
        if (p.a == p.b || p.b == p.c || p.a == p.c)
            return ::testing::AssertionFailure() << "degenerate polygon " << f;
        quads += p.c != p.d;
        const LONG corners[4] = {p.a, p.b, p.c, p.d};
        UVWStruct uv;
        uvw->Get(f, uv);
        const Vector cornerUV[4] = {uv.a, uv.b, uv.c, uv.d};
        // The first corner decides the side and the others must agree. The input has u up to 0.5
        // on the left and from 1.5 on the right, so the limit 1.0 leaves the interpolated UVs half
        // a unit of room either way.
        const LONG side = cornerUV[0].x >= 1.0f ? 1 : 0;
        // A triangle's fourth slot is no corner of its own, so its UV is not judged.
        for (LONG c = 0; c < (p.c == p.d ? 3 : 4); ++c) {
            const Vector& t = cornerUV[c];
            if ((t.x >= 1.0f ? 1 : 0) != side)
                return ::testing::AssertionFailure() << "polygon " << f << " straddles";
            // The tolerance of 0.1 around the range 0..2 in u and 0..1 in v allows for UVs that
            // leave the range slightly when points move.
            if (t.x < -0.1f || t.x > 2.1f || t.y < -0.1f || t.y > 1.1f)
                return ::testing::AssertionFailure()
                       << "polygon " << f << " corner " << c << " UV " << t.x << "," << t.y;
            // Later faces overwrite earlier ones: one UV per side is enough to tell whether the
            // point still carries both.
            uvOfPoint[corners[c]][side] = t;
        }
    }
    if (!quads) return ::testing::AssertionFailure() << "no quads left";
    LONG seamPoints = 0;
    for (const auto& [point, sides] : uvOfPoint) {
        if (sides.size() < 2) continue;
        ++seamPoints;
        const Vector left = sides.at(0), right = sides.at(1);
        // Left 0.45 and right 1.6 differ by 1.15, which is 0.15 off the expected 1 and passes. A
        // welded point would have a difference near 0, so it would be 1 off and fail.
        if (std::fabs(right.x - left.x - 1.0f) > 0.5f || std::fabs(right.y - left.y) > 0.5f)
            return ::testing::AssertionFailure() << "seam point " << point << " has UVs " << left.x << ","
                                                 << left.y << " and " << right.x << "," << right.y;
    }
    // The seam runs from one border of the grid to the other, so even a strongly reduced one needs
    // two points.
    if (seamPoints < 2) return ::testing::AssertionFailure() << "the seam is gone";
    return ::testing::AssertionSuccess();
}

// Every face corner of the OBJ text names a texture coordinate of its own.
::testing::AssertionResult EveryCornerHasUV(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    LONG faces = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("f ", 0) != 0) continue;
        ++faces;
        std::istringstream corners(line.substr(2));
        std::string corner;
        // A corner such as 5/7 passes, while 5 and 5/ have no texture index and fail.
        while (corners >> corner)
            if (corner.find('/') == std::string::npos || corner.back() == '/')
                return ::testing::AssertionFailure() << "corner without UV: " << line;
    }
    // Without this, a text with no face lines would pass, since the loop finds nothing to object
    // to.
    if (!faces) return ::testing::AssertionFailure() << "no faces";
    return ::testing::AssertionSuccess();
}

// The host is started in the test process too, because Scene reads the program's output with the
// host's own reader and object classes.
class Reduce : public ::testing::Test {
protected:
    void SetUp() override { host::app::Init(); }
    void TearDown() override { host::app::Shutdown(); }
    std::string Input(LONG objects = 1) const { return dir.Write("in.obj", GridObj(objects)); }
    std::string Output() const { return dir.Path() + "/out.obj"; }
    TempDir dir;
};

// The parentheses make the number a capture group, which the error-target test reads back; the six
// decimals are those of the printed summary.
const char* const kNumber = "(\\d+\\.\\d{6})";

TEST_F(Reduce, WritesTheRequestedCountWithQuadsAndUVsPerCorner) {
    // Percentages are taken per object and the fraction is dropped: 50 % of 169 is 84.5, so 84,
    // and 25 % is 42.25, so 42. Two objects at 50 % end with 168 points together. The error is a
    // number only in the rows with --preview; the others print a dash.
    const struct {
        std::string options;
        LONG objects;
        LONG pointsEach;
        std::string error; // pattern of the summary's error
    } cases[] = {
        {"--points 60", 1, 60, "-"},
        {"--points 60 --preview", 1, 60, kNumber},
        {"", 1, 84, "-"}, // the default, 50 %
        {"--percent 25 --preview", 1, 42, kNumber},
        {"--percent 50", 2, 84, "-"},
        {"--percent 50 --preview --weighting angle --no-penalties --boundary-weight 5 --compactness-weight 1 "
         "--inversion-weight 2 --degree-weight 3",
         2, 84, kNumber},
    };
    for (const auto& c : cases) {
        // The output of the previous case must go, or a run that wrote nothing could pass on the
        // old file.
        std::filesystem::remove(Output());
        ProgramRun run = Vesmora("reduce " + Input(c.objects) + " -o " + Output() + " " + c.options);
        ASSERT_EQ(run.exitCode, 0) << c.options << "\n" << run.err;
        // The point counts are fixed by the case, but the final polygon count and the time are
        // not, so the pattern accepts any digits there.
        const std::regex summary("points " + std::to_string(c.objects * GRID_POINTS) + " -> " +
                                 std::to_string(c.objects * c.pointsEach) + ", polygons " +
                                 std::to_string(c.objects * N * N) + " -> \\d+, error " + c.error +
                                 ", \\d+ ms\n");
        // regex_match must cover the whole output, so an additional line or a missing line end
        // fails as well.
        EXPECT_TRUE(std::regex_match(run.out, summary)) << c.options << "\n" << run.out;
        EXPECT_TRUE(EveryCornerHasUV(ReadFile(Output()))) << c.options;
        Scene out(Output());
        std::vector<PolygonObject*> objects = out.Objects();
        ASSERT_EQ(objects.size(), size_t(c.objects)) << c.options;
        for (PolygonObject* op : objects) {
            EXPECT_EQ(op->GetPointCount(), c.pointsEach) << c.options;
            EXPECT_TRUE(KeepsQuadsAndSeam(op)) << c.options;
        }
    }
}

TEST_F(Reduce, AnErrorTargetIsTypedIntoTheValueField) {
    // The error that the preview shows at 60 points, then that error as the target on both roads.
    // Without penalties the preview records the decimator's own errors, so both roads stop alike.
    ProgramRun probe =
        Vesmora("reduce " + Input() + " -o " + Output() + " --no-penalties --points 60 --preview");
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(probe.out, shown, std::regex(std::string("error ") + kNumber)))
        << probe.out;
    // The match refers into probe.out, so that string has to stay alive and unchanged until the
    // number is copied here.
    const std::string error = shown[1];
    // The value field takes a single-precision real; the summary shows what it took.
    char typed[64];
    // The text goes through single precision and back as the field does it, because the digits can
    // change on the way: 123.456789 becomes 123.456787. Comparing with the typed text itself would
    // then fail.
    std::snprintf(typed, sizeof typed, "%.6f", double(std::stof(error)));
    LONG counts[2] = {0, 0};
    for (LONG preview = 0; preview < 2; ++preview) {
        ProgramRun run = Vesmora("reduce " + Input() + " -o " + Output() + " --no-penalties --error " +
                                 error + (preview ? " --preview" : ""));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(std::regex_match(run.out, std::regex("points 169 -> \\d+, polygons 144 -> \\d+, error " +
                                                         std::string(typed) + ", \\d+ ms\n")))
            << run.out;
        Scene out(Output());
        ASSERT_EQ(out.Objects().size(), 1u);
        counts[preview] = out.Objects()[0]->GetPointCount();
        EXPECT_TRUE(KeepsQuadsAndSeam(out.Objects()[0]));
    }
    // An error target does not name a count, and the error was rounded for printing, so the direct
    // run need only land within 5 of the 60 points it came from. The preview run must match the
    // direct one exactly.
    EXPECT_GE(counts[0], 55);
    EXPECT_LE(counts[0], 65);
    EXPECT_EQ(counts[1], counts[0]);
}

TEST_F(Reduce, BadInputFailsClearlyAndWritesNothing) {
    // The damaged file breaks off in its face line, where x is no index. The next one reads well
    // but holds points without a face, so it must be refused for having nothing to reduce.
    const std::string damaged = dir.Write("damaged.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n");
    const std::string flat = dir.Write("points.obj", "v 0 0 0\nv 1 0 0\n");
    const std::string grid = Input(), two = dir.Write("two.obj", GridObj(2));
    const std::string out = " -o " + Output();
    // Exit code 1 stands for an input file that cannot be read or has no polygons, 2 for arguments
    // that are wrong. Too many --points is a 2 as well, although the file's point count is needed
    // to find that out.
    const struct {
        std::string arguments;
        int exitCode;
        std::string err; // a part of the message
    } cases[] = {
        {"reduce " + dir.Path() + "/missing.obj" + out, 1, "missing.obj"},
        {"reduce " + damaged + out, 1, "damaged.obj"},
        {"reduce " + flat + out, 1, "points.obj has no polygons"},
        {"reduce " + grid + out + " --points 1000", 2,
         "--points 1000 is more than the 169 points of the object"},
        {"reduce " + two + out + " --points 10", 2, "--points needs exactly one polygon object"},
        {"reduce " + grid + out + " --points 0", 2, "--points must be from 1 to"},
        {"reduce " + grid + out + " --points 2.5", 2, "--points takes a whole number"},
        {"reduce " + grid + out + " --percent 0", 2, "--percent must be above 0 and at most 100"},
        {"reduce " + grid + out + " --percent 101", 2, "--percent must be above 0"},
        {"reduce " + grid + out + " --error -1", 2, "--error must be from 0"},
        {"reduce " + grid + out + " --error much", 2, "--error takes a number, not \"much\""},
        {"reduce " + grid + out + " --points 10 --percent 5", 2, "give one target"},
        {"reduce " + grid + out + " --weighting bogus", 2,
         "--weighting takes area, angle, unweighted or area-normalized"},
        {"reduce " + grid + out + " --degree-weight 1.5", 2, "--degree-weight takes a whole number"},
        {"reduce " + grid + out + " --boundary-weight", 2, "--boundary-weight needs a value"},
        {"reduce " + grid + out + " --preview --preview", 2, "--preview is given twice"},
        {"reduce " + grid + out + " --bogus", 2, "unknown option --bogus"},
        {"reduce " + grid + out + " " + grid, 2, "one input file only"},
        {"reduce " + grid, 2, "no output file"},
        {"reduce -o " + Output(), 2, "no input file"},
        {"reduce", 2, "usage: vesmora reduce IN.obj -o OUT.obj"},
        {"demo extra", 2, "vesmora demo: takes no arguments"},
    };
    for (const auto& c : cases) {
        ProgramRun run = Vesmora(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << "\n" << run.err;
        // This holds for the whole loop only while nothing in the test has written out.obj, so the
        // check with an existing output has to come after it.
        EXPECT_FALSE(std::filesystem::exists(Output())) << c.arguments;
    }

    // A file that cannot be written fails after the reduction; an existing output stays as it was.
    ProgramRun unwritable = Vesmora("reduce " + grid + " -o " + dir.Path() + "/no/such/folder/out.obj");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("vesmora reduce: "), std::string::npos) << unwritable.err;
    // The summary must not appear for a result that was never stored.
    EXPECT_EQ(unwritable.out, "");
    dir.Write("out.obj", "kept\n");
    // The run fails while reading its input, and the old content shows that the output was not
    // opened for writing before that.
    EXPECT_EQ(Vesmora("reduce " + damaged + out).exitCode, 1);
    EXPECT_EQ(ReadFile(Output()), "kept\n");
}

TEST_F(Reduce, DemoReducesTheBundledSceneBesideIt) {
    // The demo takes no paths: it reads and writes in the data folder beside the program, not in
    // the test's temporary folder.
    const std::string data = std::filesystem::path(VESMORA_PROGRAM).parent_path().string() + "/data";
    // A result left by an earlier run would otherwise hide a demo that writes nothing.
    std::filesystem::remove(data + "/demo-reduced.obj");
    ProgramRun run = Vesmora("demo");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Scene before(data + "/demo.obj");
    ASSERT_EQ(before.Objects().size(), 1u);
    const LONG points = before.Objects()[0]->GetPointCount();
    // The cast drops the fraction, as in the percentage cases above: 169 points would give 42.
    const LONG quarter = LONG(Real(points) * 0.25f);
    const std::regex expected(data + "/demo.obj -> " + data + "/demo-reduced.obj\npoints " +
                              std::to_string(points) + " -> " + std::to_string(quarter) +
                              ", polygons \\d+ -> \\d+, error " + kNumber + ", \\d+ ms\n");
    EXPECT_TRUE(std::regex_match(run.out, expected)) << run.out;
    Scene after(data + "/demo-reduced.obj");
    ASSERT_EQ(after.Objects().size(), 1u);
    PolygonObject* op = after.Objects()[0];
    EXPECT_EQ(op->GetPointCount(), quarter);
    EXPECT_NE(op->GetTag(Tuvw), nullptr);
    // The bundled scene has to contain a polygon selection called cap; the test fails if the
    // reduction loses the tag or its name.
    const BaseTag* cap = op->GetTag(Tpolygonselection);
    ASSERT_NE(cap, nullptr) << "the selection group is kept";
    EXPECT_EQ(cap->GetName().Std(), "cap");
}
} // namespace
