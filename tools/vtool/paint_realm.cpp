// `vtool paint-realm TOWNS.csv OUT_DIR` paints the strategic map of the realm and writes its map
// source: craf.txt with craf_background.png (2160 x 1250), craf_town.png (the town picture),
// craf_minimap.png (216 x 125, the mini-map picture IDG_MAP) and the marching mesh as a text grid.
//
// The land is drawn from our own rough outline of China in degrees of longitude and latitude
// (coast, Yellow River in its course of the era, Yangtze, Han, Wei, Huai and other rivers, the
// mountain ranges). A smooth warp, fitted to the towns' known places, carries the outline onto the
// map so that every town of towns.csv sits where it belongs: Jiangling on the Yangtze, Puyang by
// the Yellow River. Everything is computed; the same input always gives the same pictures.
//
// The mesh has 16 x 16 pixel cells: sea, mountains and rivers are blocked. Towns stand on open
// cells, and neighbouring towns are joined by the cheapest way through the blocked cells (a pass,
// a ford), which is opened and painted as a road.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <queue>
#include <sstream>

#include "gui/map_source.h"
#include "noise.h"
#include "panels/world_panels.h"
#include "vtool.h"

namespace velmora::vtool {
namespace {

// Map size in pixels, taken from the panel constants so that the painted background and the mesh
// match the strategic map.
constexpr int kW = panels::kRealmMapWidth, kH = panels::kRealmMapHeight;
constexpr int kCell = 16;
// Ceiling division, so a partial strip at the right or bottom still gets a mesh cell: a width of
// 2160 gives exactly 135 columns, while a height of 1250 gives 78.125, rounded up to 79 rows, the
// last only 2 pixels tall.
constexpr int kCols = (kW + kCell - 1) / kCell, kRows = (kH + kCell - 1) / kCell;

// A geographic point in degrees; every outline below is given this way and becomes pixels only
// through Warp.
struct LonLat {
    double lon, lat;
};
// A point in map pixels, x to the right and y downwards, as Warp produces and the rasters and the
// painter take.
struct Pt {
    double x, y;
};

// One row of towns.csv as ReadTowns keeps it: id indexes kTownPlaces, x and y are map pixels
// checked to lie on the map, and neighbours lists the ids of towns to be joined by roads.
struct Town {
    int id = 0;
    std::string name;  // UTF-8
    int x = 0, y = 0;
    std::vector<int> neighbours;
};

// Where the towns of towns.csv stood, by id (degrees east, degrees north).
const LonLat kTownPlaces[46] = {
    {0, 0},          {112.45, 34.62}, {108.94, 34.27}, {113.85, 34.03}, {114.55, 34.68},
    {115.03, 35.76}, {114.33, 36.33}, {116.7, 38.03},  {116.4, 39.9},   {118.5, 40.0},
    {112.55, 37.87}, {116.43, 37.17}, {119.1, 36.7},   {117.95, 34.3},  {116.93, 34.72},
    {116.78, 32.58}, {114.36, 33.0},  {112.53, 33.0},  {112.36, 32.52}, {112.14, 32.04},
    {112.19, 30.35}, {114.3, 30.58},  {112.94, 28.23}, {111.69, 29.04}, {111.6, 26.4},
    {113.0, 25.8},   {116.0, 29.7},   {117.0, 31.3},   {118.8, 32.05},  {120.6, 31.3},
    {120.58, 30.0},  {107.03, 33.07}, {110.2, 32.2},   {105.16, 31.64}, {104.07, 30.66},
    {106.55, 29.56}, {109.47, 31.02}, {103.8, 25.5},   {105.72, 34.58}, {102.64, 37.93},
    {103.83, 36.06}, {106.7, 35.5},   {110.87, 34.52}, {105.85, 21.03}, {113.26, 23.13},
    {123.17, 41.27}};

// The coast from the mouth of the Yalu round to the Gulf of Tonkin.
const LonLat kCoast[] = {
    {124.3, 39.8},  {123.5, 39.6},  {122.6, 39.4},  {121.9, 39.0}, {121.2, 38.8},  {121.5, 39.2},
    {121.6, 39.6},  {122.0, 40.1},  {122.2, 40.6},  {121.6, 40.9}, {121.0, 40.85}, {120.4, 40.4},
    {119.8, 39.95}, {119.3, 39.4},  {118.4, 39.1},  {117.8, 38.9}, {117.6, 38.4},  {118.1, 38.1},
    {118.9, 37.6},  {119.1, 37.2},  {119.8, 37.1},  {120.3, 37.6}, {121.0, 37.75}, {121.7, 37.45},
    {122.5, 37.4},  {122.3, 36.9},  {121.3, 36.65}, {120.6, 36.3}, {120.2, 35.9},  {119.5, 35.4},
    {119.2, 34.8},  {119.9, 34.4},  {120.4, 33.6},  {120.9, 32.7}, {121.4, 32.2},  {121.9, 31.8},
    {121.9, 31.1},  {121.3, 30.7},  {120.6, 30.35}, {121.3, 30.1}, {121.9, 29.8},  {121.7, 29.1},
    {121.5, 28.5},  {121.0, 27.9},  {120.6, 27.3},  {120.1, 26.7}, {119.6, 26.1},  {119.3, 25.5},
    {118.7, 24.9},  {118.1, 24.4},  {117.3, 23.7},  {116.6, 23.2}, {115.6, 22.8},  {114.8, 22.6},
    {114.2, 22.3},  {113.6, 22.1},  {113.0, 21.9},  {112.2, 21.7}, {111.3, 21.45}, {110.6, 21.2},
    {110.3, 20.6},  {110.2, 20.25}, {109.8, 20.5},  {109.7, 21.3}, {109.1, 21.5},  {108.5, 21.65},
    {107.9, 21.5},  {107.3, 21.1},  {106.8, 20.75}, {106.3, 20.2}, {105.9, 19.6},  {105.6, 18.9},
    {105.6, 18.0},  {106.2, 17.0}};
// The west coast of Korea, from the Yalu southwards.
const LonLat kKorea[] = {{124.3, 39.8}, {124.8, 39.6}, {125.3, 39.4}, {125.2, 38.8}, {124.8, 38.3},
                         {125.2, 37.8}, {126.1, 37.6}, {126.6, 37.1}, {126.5, 36.3}, {126.6, 35.6},
                         {126.3, 34.8}, {126.5, 34.3}, {127.5, 34.3}};
// Islands and lakes are vectors, not arrays, because the loops in PaintRealm walk over pointers to
// them and use data() and size().
const std::vector<LonLat> kHainan = {{108.7, 19.2}, {109.4, 18.3}, {110.3, 18.3}, {111.0, 19.4},
                                     {110.8, 20.0}, {110.0, 20.1}, {109.2, 19.8}};
const std::vector<LonLat> kTaiwan = {{120.1, 23.0}, {120.7, 22.0}, {121.5, 23.2},
                                     {121.9, 24.8}, {121.4, 25.2}, {120.7, 24.5}};

// A river or a mountain range as a polyline in degrees; width is a river's full width in pixels,
// or for a range the distance in pixels over which its height falls off.
struct Line {
    std::vector<LonLat> points;
    double width;  // pixels
};

// Each river takes the next noise seed in this order, and lakes and ranges continue the count, so
// adding or reordering a river changes the wiggle of every later river, lake and range.
const Line kRivers[] = {
    // Yellow River, in its course of the Han: the great loop, then north-east past Puyang.
    {{{96.0, 34.6},    {98.0, 34.9},   {100.0, 35.6},  {101.7, 36.0},  {103.0, 36.0},
      {103.83, 36.12}, {104.4, 36.7},  {105.2, 37.5},  {106.2, 38.3},  {106.6, 39.3},
      {107.2, 40.3},   {108.5, 40.8},  {109.8, 40.6},  {111.0, 40.3},  {111.3, 39.5},
      {110.9, 38.7},   {110.5, 37.7},  {110.45, 36.6}, {110.4, 35.6},  {110.3, 34.65},
      {111.2, 34.85},  {112.0, 34.92}, {112.9, 34.95}, {113.7, 35.0},  {114.4, 35.2},
      {114.9, 35.6},   {115.4, 35.95}, {116.0, 36.35}, {116.8, 36.85}, {117.6, 37.3},
      {118.5, 37.65},  {119.0, 37.7}},
     7.0},
    // Yangtze.
    {{{97.0, 33.2},    {98.6, 32.0},   {99.2, 30.0},   {99.8, 28.0},    {100.3, 26.9},
      {101.2, 26.3},   {102.4, 26.3},  {103.3, 27.1},  {104.0, 28.2},   {104.6, 28.75},
      {105.4, 28.9},   {106.0, 29.2},  {106.55, 29.5}, {107.4, 29.9},   {108.4, 30.8},
      {109.47, 30.95}, {110.3, 30.9},  {111.3, 30.65}, {112.19, 30.28}, {112.7, 29.9},
      {113.1, 29.45},  {113.6, 29.9},  {114.3, 30.52}, {115.0, 30.25},  {115.6, 29.95},
      {116.0, 29.76},  {116.6, 30.2},  {117.1, 30.5},  {117.8, 30.9},   {118.4, 31.4},
      {118.8, 32.0},   {119.4, 32.25}, {120.3, 31.95}, {121.0, 31.8},   {121.7, 31.5}},
     8.0},
    // Han.
    {{{106.3, 33.2},
      {107.03, 33.0},
      {108.0, 32.9},
      {109.0, 32.75},
      {110.2, 32.62},
      {111.5, 32.55},
      {112.14, 32.1},
      {112.5, 31.3},
      {113.0, 30.8},
      {113.7, 30.55},
      {114.3, 30.55}},
     4.0},
    // Wei.
    {{{104.3, 35.0}, {105.72, 34.5}, {107.2, 34.4}, {108.94, 34.4}, {109.7, 34.55}, {110.3, 34.62}},
     3.5},
    // Huai.
    {{{113.3, 32.4},
      {114.5, 32.35},
      {115.6, 32.5},
      {116.5, 32.7},
      {117.4, 32.95},
      {118.5, 33.25},
      {119.2, 33.6},
      {120.0, 34.0},
      {120.3, 34.2}},
     4.0},
    // Xiang, into Lake Dongting.
    {{{110.9, 25.6}, {111.6, 26.3}, {112.6, 26.9}, {112.9, 27.8}, {112.94, 28.4}, {112.8, 29.1}},
     3.5},
    // Gan, into Lake Poyang.
    {{{114.9, 25.8}, {115.0, 26.9}, {115.4, 27.8}, {115.9, 28.6}, {116.2, 29.2}}, 3.5},
    // Pearl (West River).
    {{{104.5, 24.8},
      {106.2, 24.0},
      {107.5, 23.4},
      {108.3, 22.8},
      {109.5, 23.3},
      {110.5, 23.4},
      {111.3, 23.5},
      {112.4, 23.2},
      {113.1, 22.9},
      {113.6, 22.4}},
     4.0},
    // Fen.
    {{{112.0, 38.9}, {112.55, 37.9}, {112.1, 37.0}, {111.5, 36.0}, {110.6, 35.5}}, 2.5},
    // Min and Jialing in Shu.
    {{{103.6, 32.6}, {103.7, 31.2}, {103.8, 30.1}, {104.6, 28.75}}, 2.5},
    {{{105.9, 33.6}, {105.8, 32.4}, {106.1, 31.0}, {106.3, 30.0}, {106.55, 29.58}}, 2.5},
    // Liao.
    {{{123.8, 43.0}, {123.0, 42.0}, {122.6, 41.3}, {122.2, 40.7}}, 3.0},
    // Hai (Zhang and Wei streams towards Tianjin).
    {{{114.0, 36.4}, {115.3, 36.9}, {116.3, 37.9}, {117.0, 38.6}, {117.7, 38.95}}, 2.5},
};

// For a range the number is w in the falloff 1 − 0.8·(d/w)², which reaches zero at about 1.118·w,
// so a range of width 34 still adds height 38 pixels from its ridge.
const Line kRanges[] = {
    {{{104.0, 34.1}, {105.6, 33.9}, {107.0, 33.75}, {108.5, 33.85}, {109.8, 33.85}, {111.2, 33.7}},
     34},  // Qinling
    {{{106.2, 32.4}, {107.5, 32.15}, {108.8, 31.85}, {110.0, 31.6}, {110.9, 31.45}}, 26},  // Daba
    {{{113.45, 35.2}, {113.7, 36.2}, {113.9, 37.2}, {114.3, 38.3}, {114.9, 39.3}, {115.5, 39.9}},
     24},                                                                // Taihang
    {{{111.0, 36.2}, {111.3, 37.3}, {111.7, 38.4}, {112.3, 39.2}}, 18},  // Lüliang
    {{{115.6, 40.6}, {116.8, 40.7}, {118.0, 40.5}, {119.2, 40.4}}, 20},  // Yan
    {{{116.3, 25.7}, {117.2, 26.8}, {117.9, 27.6}, {118.6, 28.4}}, 26},  // Wuyi
    {{{109.9, 25.4}, {111.0, 25.05}, {112.2, 25.05}, {113.4, 24.9}, {114.6, 24.7}, {115.8, 24.8}},
     22},                                                                 // Nanling
    {{{113.9, 31.7}, {114.8, 31.35}, {115.7, 31.1}, {116.4, 30.9}}, 18},  // Dabie
    {{{110.0, 26.4}, {110.6, 27.4}, {111.1, 28.3}}, 16},                  // Xuefeng
    {{{108.5, 28.0}, {109.3, 28.8}, {110.1, 29.6}}, 14},                  // Wuling
    {{{101.8, 38.6}, {100.3, 39.0}, {98.5, 39.5}}, 26},                   // Qilian
    {{{105.5, 27.0}, {106.8, 26.5}, {108.0, 26.2}}, 16},                  // Guizhou hills
    {{{118.2, 29.3}, {119.1, 29.9}, {119.8, 29.0}, {120.3, 28.2}}, 16},   // Zhe hills
    {{{117.1, 36.2}, {117.6, 36.3}, {118.1, 36.1}}, 12},                  // Taishan
};

// The high plateau of the west, beyond the mountains of Shu.
const LonLat kPlateau[] = {{92.0, 37.8},  {97.0, 37.6},  {100.4, 36.7}, {102.2, 35.3},
                           {102.9, 34.2}, {102.9, 32.6}, {102.4, 30.6}, {102.1, 29.0},
                           {101.4, 27.3}, {100.2, 25.6}, {98.8, 24.2},  {92.0, 24.0}};
// Desert beyond the Great Wall in the north-west.
const LonLat kDesert[] = {{95.0, 44.0},  {104.0, 44.0}, {108.5, 42.0}, {106.0, 40.3},
                          {103.5, 39.5}, {99.0, 40.5},  {95.0, 41.0}};
// Lakes are closed after meandering and filled into the water raster at full cover, so the mesh
// blocks the cells they touch as it does river cells.
const std::vector<LonLat> kDongting = {
    {112.3, 29.0}, {112.7, 28.8}, {113.1, 29.2}, {113.0, 29.5}, {112.5, 29.45}};
const std::vector<LonLat> kPoyang = {
    {116.0, 28.8}, {116.5, 28.8}, {116.7, 29.3}, {116.3, 29.6}, {116.05, 29.3}};
const std::vector<LonLat> kTaihu = {{119.9, 31.0}, {120.4, 30.95}, {120.5, 31.35}, {120.1, 31.5}};
// The Great Wall, drawn as a line of battlements.
const LonLat kWall[] = {{98.3, 39.8},  {100.5, 38.9}, {102.6, 38.2}, {104.0, 37.5}, {106.5, 38.4},
                        {107.5, 39.3}, {109.0, 39.9}, {111.3, 40.5}, {113.0, 40.8}, {114.8, 40.8},
                        {116.4, 40.5}, {118.0, 40.3}, {119.7, 40.05}};

// ---------------------------------------------------------------- the warp

// Degrees to map pixels: a least-squares affine map plus smooth corrections that carry every town
// exactly onto its place in towns.csv.
class Warp {
  public:
    // Collects one pair of degrees and pixels per town, fits the affine part by least squares,
    // then solves for radial weights that absorb what the affine part misses. Returns false if
    // fewer than three towns have usable ids or either system is singular. It appends to src_ and
    // dst_, so each Warp is fitted once.
    bool Fit(const std::vector<Town>& towns) {
        for (const Town& t : towns) {
            // Id 0 and ids above 45 have no entry in kTownPlaces and are left out of the fit,
            // though such towns are still drawn, meshed and joined by roads.
            if (t.id <= 0 || t.id > 45) continue;
            src_.push_back(kTownPlaces[t.id]);
            dst_.push_back({static_cast<double>(t.x), static_cast<double>(t.y)});
        }
        size_t n = src_.size();
        // Three points are the least that fix the six affine unknowns; towns on one straight line
        // also fail, through a zero pivot in Solve.
        if (n < 3) return false;
        // Affine least squares: [lon lat 1] * A = [x y].
        double m[3][3] = {}, bx[3] = {}, by[3] = {};
        // Normal equations: m sums v times v transposed over all towns, and bx and by sum v times
        // the town's pixel x and y, so solving m·a = b gives the least-squares coefficients.
        for (size_t i = 0; i < n; ++i) {
            double v[3] = {src_[i].lon, src_[i].lat, 1};
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) m[r][c] += v[r] * v[c];
                bx[r] += v[r] * dst_[i].x;
                by[r] += v[r] * dst_[i].y;
            }
        }
        // m is packed with both right-hand sides side by side, so one elimination solves for the x
        // and the y coefficients at once; after Solve, columns 3 and 4 hold them.
        std::vector<std::vector<double>> a(3, std::vector<double>(5));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) a[static_cast<size_t>(r)][static_cast<size_t>(c)] = m[r][c];
            a[static_cast<size_t>(r)][3] = bx[r];
            a[static_cast<size_t>(r)][4] = by[r];
        }
        if (!Solve(&a, 3, 2)) return false;
        for (int r = 0; r < 3; ++r) {
            ax_[r] = a[static_cast<size_t>(r)][3];
            ay_[r] = a[static_cast<size_t>(r)][4];
        }
        // Radial corrections of what the affine map leaves.
        std::vector<std::vector<double>> k(n, std::vector<double>(n + 2));
        // Kernel matrix of the towns against each other. The 1e-6 on the diagonal keeps the system
        // solvable when two entries share a place, as duplicate ids would give, so the fitted warp
        // meets each town to within a tiny error rather than exactly.
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) k[i][j] = Kernel(src_[i], src_[j]) + (i == j ? 1e-6 : 0);
            // The right-hand side is the residual the affine map leaves at each town, which the
            // weighted kernels must reproduce there.
            Pt p = Affine(src_[i]);
            k[i][n] = dst_[i].x - p.x;
            k[i][n + 1] = dst_[i].y - p.y;
        }
        if (!Solve(&k, static_cast<int>(n), 2)) return false;
        wx_.resize(n);
        wy_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            wx_[i] = k[i][n];
            wy_[i] = k[i][n + 1];
        }
        return true;
    }

    // Degrees to pixels: the affine part plus each town's weight times a Gaussian of the distance
    // in degrees, so far from every town the warp falls back to the affine fit alone.
    Pt operator()(LonLat g) const {
        Pt p = Affine(g);
        for (size_t i = 0; i < src_.size(); ++i) {
            double k = Kernel(g, src_[i]);
            p.x += wx_[i] * k;
            p.y += wy_[i] * k;
        }
        return p;
    }

  private:
    // Gaussian of width 1.6 degrees: 1 at the town, exp(−0.5), about 0.61, at 1.6 degrees and
    // about 0.011 at 4.8 degrees, so each correction stays local.
    static double Kernel(LonLat a, LonLat b) {
        double dx = a.lon - b.lon, dy = a.lat - b.lat;
        return std::exp(-(dx * dx + dy * dy) / (2 * 1.6 * 1.6));
    }
    Pt Affine(LonLat g) const {
        return {ax_[0] * g.lon + ax_[1] * g.lat + ax_[2], ay_[0] * g.lon + ay_[1] * g.lat + ay_[2]};
    }
    // Gauss-Jordan elimination with partial pivoting on an n x (n + rhs) matrix.
    static bool Solve(std::vector<std::vector<double>>* mp, int n, int rhs) {
        auto& m = *mp;
        // Column by column: the row with the largest entry becomes the pivot, is scaled to a
        // leading 1 and clears that column in every other row; when the loop ends the left n x n
        // block is the identity and the rhs columns hold the solutions.
        for (int c = 0; c < n; ++c) {
            int pivot = c;
            for (int r = c + 1; r < n; ++r) {
                if (std::fabs(m[static_cast<size_t>(r)][static_cast<size_t>(c)]) >
                    std::fabs(m[static_cast<size_t>(pivot)][static_cast<size_t>(c)])) {
                    pivot = r;
                }
            }
            std::swap(m[static_cast<size_t>(c)], m[static_cast<size_t>(pivot)]);
            double d = m[static_cast<size_t>(c)][static_cast<size_t>(c)];
            // A pivot below 1e-12 means the system is singular or nearly so; the matrix is left
            // half eliminated and the caller gives up.
            if (std::fabs(d) < 1e-12) return false;
            for (int k = 0; k < n + rhs; ++k)
                m[static_cast<size_t>(c)][static_cast<size_t>(k)] /= d;
            for (int r = 0; r < n; ++r) {
                if (r == c) continue;
                double f = m[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (f == 0) continue;
                for (int k = 0; k < n + rhs; ++k) {
                    m[static_cast<size_t>(r)][static_cast<size_t>(k)] -=
                        f * m[static_cast<size_t>(c)][static_cast<size_t>(k)];
                }
            }
        }
        return true;
    }

    // Town places in degrees and the matching pixels, in file order of the towns that have usable
    // ids; wx_ and wy_ hold the radial weights in the same order.
    std::vector<LonLat> src_;
    std::vector<Pt> dst_;
    // Affine coefficients: x = ax_[0]·lon + ax_[1]·lat + ax_[2], and y likewise with ay_.
    double ax_[3] = {}, ay_[3] = {};
    std::vector<double> wx_, wy_;
};

// ---------------------------------------------------------------- rasters

struct Raster {
    // One float per map pixel, row by row, all zero at start. At does no bounds check, so every
    // caller keeps x in 0..kW−1 and y in 0..kH−1.
    std::vector<float> v = std::vector<float>(static_cast<size_t>(kW) * kH, 0.f);
    float& At(int x, int y) { return v[static_cast<size_t>(y) * kW + x]; }
    float At(int x, int y) const { return v[static_cast<size_t>(y) * kW + x]; }
};

// Adds subdivide − 1 points inside each segment before warping, so the curved warp bends the
// segment instead of only moving its ends: 6 points with subdivide 3 give 5·3 + 1 = 16 pixel
// points. The last point is warped on its own, and with subdivide 1 or less every point is.
std::vector<Pt> WarpAll(const Warp& warp, const LonLat* g, size_t n, int subdivide) {
    std::vector<Pt> out;
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n && subdivide > 1) {
            for (int s = 0; s < subdivide; ++s) {
                double t = static_cast<double>(s) / subdivide;
                out.push_back(warp({g[i].lon + (g[i + 1].lon - g[i].lon) * t,
                                    g[i].lat + (g[i + 1].lat - g[i].lat) * t}));
            }
        } else {
            out.push_back(warp(g[i]));
        }
    }
    return out;
}

// Fills a polygon (even-odd) with value.
void FillPolygon(Raster* r, const std::vector<Pt>& poly, float value) {
    // Scanline fill sampling each row at the pixel centre. The polygon need not repeat its first
    // point, since the j = i++ pairing closes it.
    for (int y = 0; y < kH; ++y) {
        double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Pt &a = poly[i], &b = poly[j];
            // An edge counts only when one end lies above the sample line and the other does not,
            // so a vertex on the line is counted once and horizontal edges never.
            if ((a.y > sy) != (b.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up into inside spans; an odd leftover crossing is dropped.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // Fills the pixels whose centres fall inside the span: a span from 10.2 to 14.6 gives
            // ceil(9.7) = 10 to floor(14.1) = 14. The clamp lets outline corners lie far beyond
            // the map.
            int x0 = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
            int x1 = std::min(kW - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5)));
            for (int x = x0; x <= x1; ++x) r->At(x, y) = value;
        }
    }
}

// A meandering copy of a line: small sideways wiggles from noise.
std::vector<Pt> Meander(const std::vector<Pt>& line, double amount, int seed) {
    // Resamples at steps of about 4 pixels: a 10 pixel segment gives 2 points, and one shorter
    // than 8 pixels gives only its start.
    std::vector<Pt> dense;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double len = std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
        int steps = std::max(1, static_cast<int>(len / 4));
        for (int s = 0; s < steps; ++s) {
            double t = static_cast<double>(s) / steps;
            dense.push_back({line[i].x + (line[i + 1].x - line[i].x) * t,
                             line[i].y + (line[i + 1].y - line[i].y) * t});
        }
    }
    // Each segment added only its start, so the last point is added once here.
    dense.push_back(line.back());
    // Smooth the corners, then push sideways.
    for (int pass = 0; pass < 3; ++pass) {
        // Three passes of the 1-2-1 average round the corners; the first and last points never
        // move, so rivers still end at their mouths and confluences.
        std::vector<Pt> s = dense;
        for (size_t i = 1; i + 1 < dense.size(); ++i) {
            s[i] = {(dense[i - 1].x + 2 * dense[i].x + dense[i + 1].x) / 4,
                    (dense[i - 1].y + 2 * dense[i].y + dense[i + 1].y) / 4};
        }
        dense = s;
    }
    std::vector<Pt> out = dense;
    double along = 0;
    // Each inner point is pushed along the normal of its central difference by noise sampled along
    // the arc length, scaled by amount. With amount 0, as for the land outline, only resampling
    // and smoothing remain.
    for (size_t i = 1; i + 1 < dense.size(); ++i) {
        double dx = dense[i + 1].x - dense[i - 1].x, dy = dense[i + 1].y - dense[i - 1].y;
        double len = std::hypot(dx, dy);
        // The central difference spans two steps, so half of it advances the arc length by about
        // one step; sampling at along/60 makes the wiggle change slowly over tens of pixels.
        along += len / 2;
        // Coincident neighbours give no direction; that point stays where the smoothing put it.
        if (len < 1e-9) continue;
        double off = (Fbm(along / 60.0, 0.5, 3, seed) - 0.5) * 2 * amount;
        out[i] = {dense[i].x - dy / len * off, dense[i].y + dx / len * off};
    }
    return out;
}

// u is the projection of p onto ab clamped to 0..1, so points beyond an end measure to that end; a
// zero-length segment measures to a, which lets Stroke draw dots. The optional t receives u.
double SegmentDistance(Pt p, Pt a, Pt b, double* t) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    if (t) *t = u;
    return std::hypot(p.x - a.x - u * dx, p.y - a.y - u * dy);
}

// For every pixel near the line: value = max(value, f(distance)).
void StampLine(Raster* r, const std::vector<Pt>& line, double reach,
               const std::function<float(double)>& f) {
    // Each segment touches only its bounding box grown by reach and clamped to the map; where
    // segments overlap the larger value wins, so stamping a pixel twice leaves it unchanged.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Pt a = line[i], b = line[i + 1];
        int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - reach));
        int x1 = std::min(kW - 1, static_cast<int>(std::max(a.x, b.x) + reach));
        int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - reach));
        int y1 = std::min(kH - 1, static_cast<int>(std::max(a.y, b.y) + reach));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double d = SegmentDistance({x + 0.5, y + 0.5}, a, b, nullptr);
                // Pixels beyond reach keep their value even where f would still be positive, so
                // reach cuts f off.
                if (d > reach) continue;
                float v = f(d);
                if (v > r->At(x, y)) r->At(x, y) = v;
            }
        }
    }
}

// Distance in pixels from every pixel to the nearest pixel where mask is set (two-pass chamfer).
Raster DistanceTo(const Raster& mask) {
    // Mask pixels start at 0 and all others at 1e6; the sweeps then take each neighbour plus 1 for
    // a side step or 1.4142 for a diagonal, approximating the Euclidean distance. A mask with no
    // set pixel leaves every value at 1e6.
    Raster d;
    const float big = 1e6f;
    for (size_t i = 0; i < d.v.size(); ++i) d.v[i] = mask.v[i] > 0.5f ? 0.f : big;
    const float o = 1.f, g = 1.4142f;
    // The forward sweep reads only neighbours already visited: left, above and the two upper
    // diagonals.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float v = d.At(x, y);
            if (x > 0) v = std::min(v, d.At(x - 1, y) + o);
            if (y > 0) {
                v = std::min(v, d.At(x, y - 1) + o);
                if (x > 0) v = std::min(v, d.At(x - 1, y - 1) + g);
                if (x + 1 < kW) v = std::min(v, d.At(x + 1, y - 1) + g);
            }
            d.At(x, y) = v;
        }
    }
    // The backward sweep mirrors it with right, below and the lower diagonals, carrying distances
    // from mask pixels below or to the right.
    for (int y = kH - 1; y >= 0; --y) {
        for (int x = kW - 1; x >= 0; --x) {
            float v = d.At(x, y);
            if (x + 1 < kW) v = std::min(v, d.At(x + 1, y) + o);
            if (y + 1 < kH) {
                v = std::min(v, d.At(x, y + 1) + o);
                if (x + 1 < kW) v = std::min(v, d.At(x + 1, y + 1) + g);
                if (x > 0) v = std::min(v, d.At(x - 1, y + 1) + g);
            }
            d.At(x, y) = v;
        }
    }
    return d;
}

// ---------------------------------------------------------------- the picture

struct Rgb {
    double r, g, b;
};
// t is clamped, so callers may pass factors above 1 or below 0 and get an end colour.
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// The result may leave 0..255; it is clamped only when Painter::Set writes it.
Rgb Scale(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}

// Draws into an RgbaPicture it does not own; the picture must outlive the painter.
class Painter {
  public:
    explicit Painter(RgbaPicture* p) : p_(p) {}
    // No bounds check here: Blend checks before calling it, and the other callers stay inside the
    // picture.
    Rgb Get(int x, int y) const {
        const uint8_t* px = p_->At(x, y);
        return {static_cast<double>(px[0]), static_cast<double>(px[1]), static_cast<double>(px[2])};
    }
    // Writes an opaque pixel, clamping each channel to 0..255 and ignoring points off the picture.
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= p_->width || y >= p_->height) return;
        uint8_t* px = p_->rgba.data() + (static_cast<size_t>(y) * p_->width + x) * 4;
        px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 255.0));
        px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 255.0));
        px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 255.0));
        px[3] = 255;
    }
    // a of 0 keeps the pixel and 1 replaces it with c.
    void Blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= p_->width || y >= p_->height) return;
        Set(x, y, Mix(Get(x, y), c, a));
    }
    // An anti-aliased line of the given width.
    void Stroke(Pt a, Pt b, double width, Rgb c, double alpha) {
        // Visits every pixel within half the width plus one of the segment; cover fades over the
        // last pixel, so a 1.2 px line fully covers pixels whose centres are within 0.1 px and
        // reaches zero at 1.1 px.
        double reach = width / 2 + 1;
        int x0 = static_cast<int>(std::min(a.x, b.x) - reach),
            x1 = static_cast<int>(std::max(a.x, b.x) + reach);
        int y0 = static_cast<int>(std::min(a.y, b.y) - reach),
            y1 = static_cast<int>(std::max(a.y, b.y) + reach);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double d = SegmentDistance({x + 0.5, y + 0.5}, a, b, nullptr);
                double cover = std::clamp(width / 2 + 0.5 - d, 0.0, 1.0);
                // Clipping is left to Blend, so a box reaching past the picture edges draws
                // nothing there.
                if (cover > 0) Blend(x, y, c, cover * alpha);
            }
        }
    }

  private:
    RgbaPicture* p_;
};

// Stops at the first bad row with a message naming the file and line; line numbers count every
// line, comments and header included. Cells are split at every comma, with no quoting.
bool ReadTowns(const std::string& path, std::vector<Town>* towns, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    bool header = false;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Blank lines and lines starting with # are skipped before the header test, so comments
        // may come before the header; the first other line is the header and is not read.
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            header = true;
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) cells.push_back(cell);
        // Twelve cells are needed because the neighbours sit in cell 11; cells 4 to 10 are not
        // read here.
        if (cells.size() < 12) {
            *error = path + ":" + std::to_string(n) + ": too few cells";
            return false;
        }
        Town t;
        // atoi gives 0 for a cell that is not a number, so a bad id becomes 0 and the town drops
        // out of the warp fit.
        t.id = std::atoi(cells[0].c_str());
        t.name = cells[1];
        t.x = std::atoi(cells[2].c_str());
        t.y = std::atoi(cells[3].c_str());
        // Neighbour ids are separated by whitespace inside the one cell; reading stops at the
        // first token that is not a number.
        std::stringstream nb(cells[11]);
        int id = 0;
        while (nb >> id) t.neighbours.push_back(id);
        // Positions must lie on the map because they index rasters and mesh cells with no further
        // checks.
        if (t.x < 0 || t.y < 0 || t.x >= kW || t.y >= kH) {
            *error = path + ":" + std::to_string(n) + ": town outside the map";
            return false;
        }
        towns->push_back(t);
    }
    return true;
}

// The town picture: a walled city seen from the front, with a flag in the flag-colour blue that
// the strategic map recolours with its owner's colour. 24 x 24, the key is magenta.
RgbaPicture PaintTown() {
    // Fixed rectangles are written in order, later ones over earlier ones: the magenta key, the
    // wall, the gate, the roof, the pole and the flag.
    RgbaPicture p;
    p.width = 24;
    p.height = 24;
    p.rgba.assign(24 * 24 * 4, 0);
    // Writes an opaque pixel with no bounds check; every caller keeps x and y in 0..23.
    auto set = [&](int x, int y, int r, int g, int b) {
        uint8_t* px = p.rgba.data() + (static_cast<size_t>(y) * 24 + x) * 4;
        px[0] = static_cast<uint8_t>(r);
        px[1] = static_cast<uint8_t>(g);
        px[2] = static_cast<uint8_t>(b);
        px[3] = 255;
    };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) set(x, y, 255, 0, 255);
    // Wall: rows 10..21, columns 3..20, with battlements on top and a dark outline.
    for (int y = 8; y <= 21; ++y) {
        for (int x = 3; x <= 20; ++x) {
            // In rows 8 and 9 every third column from x = 5 stays magenta, giving merlons two
            // columns wide with one-column gaps.
            if (y < 10 && ((x - 3) % 3 == 2)) continue;  // gaps between battlements
            // Outline on the left and right columns, the bottom row and the top row 8.
            bool edge =
                x == 3 || x == 20 || y == 21 || y == 8 || (y == 9 && (x - 3) % 3 != 2 && false);
            // A small repeating texture from x and y, darker by 2 per row downwards: at (4, 12) it
            // is 170 + (184 % 5)·4 − 8 = 178, coloured (198, 178, 133).
            int shade = 170 + ((x * 7 + y * 13) % 5) * 4 - (y - 8) * 2;
            if (edge)
                set(x, y, 70, 50, 35);
            else
                set(x, y, shade + 20, shade, shade - 45);
        }
    }
    // Overdraws row 10 in darker brown under the merlons.
    for (int x = 3; x <= 20; ++x) set(x, 10, 95, 72, 50);  // line under the battlements
    // Gate.
    for (int y = 15; y <= 20; ++y)
        for (int x = 10; x <= 13; ++x)
            set(x, y, y == 15 && (x == 10 || x == 13) ? 110 : 60, 38, 28);
    // Gate tower roof.
    for (int y = 4; y <= 7; ++y)
        for (int x = 7 + (7 - y); x <= 16 - (7 - y); ++x) set(x, y, 120, 40, 30);
    // The roof above narrows by one pixel per side per row upwards, from columns 7..16 at row 7 to
    // 10..13 at row 4; its bottom row is then overdrawn darker and one pixel wider each side.
    for (int x = 6; x <= 17; ++x) set(x, 7, 90, 30, 25);
    // Flag pole and flag (flag-colour blue, shaded).
    for (int y = 0; y <= 8; ++y) set(19, y, 60, 45, 30);
    // Red and green stay 24 while blue falls 30 per column and 10 per row, from 240 next to the
    // pole to 120 at (23, 3).
    for (int y = 0; y <= 3; ++y)
        for (int x = 20; x <= 23; ++x) set(x, y, 24, 24, 240 - (x - 20) * 30 - y * 10);
    return p;
}

// Reads the towns, fits the warp, builds the land, water and mountain rasters, derives the mesh
// and cuts roads into it, paints the background, shrinks it to the mini-map and writes the three
// pictures and craf.txt. Returns 0, or Fail's result at the first error.
int PaintRealm(const Args& args) {
    if (args.size() != 2) return Fail("usage: vtool paint-realm TOWNS.csv OUT_DIR");
    std::vector<Town> towns;
    std::string error;
    if (!ReadTowns(args[0], &towns, &error)) return Fail(error);
    Warp warp;
    // Every outline below goes through this warp, so it is fitted before any raster is built.
    if (!warp.Fit(towns)) return Fail("cannot fit the map to the towns");
    const std::string& out = args[1];

    // Land and water.
    Raster land;
    {
        // The outline runs in degrees from the north-west and north-east corners down to southern
        // Korea, up Korea's west coast to the Yalu, down China's coast and back west along
        // latitude 12.
        std::vector<LonLat> outline;
        // North-west corner, across the north to Korea, down its coast, back along China's coast.
        outline.push_back({80.0, 50.0});
        outline.push_back({135.0, 50.0});
        outline.push_back({135.0, 34.3});
        // kKorea runs from the Yalu southwards, so it is walked backwards here to arrive at the
        // Yalu.
        for (int i = static_cast<int>(std::size(kKorea)) - 1; i >= 0; --i) {
            outline.push_back(kKorea[static_cast<size_t>(i)]);
        }
        // kCoast[0] is the Yalu mouth that already ended the Korea run, so starting at 1 avoids a
        // doubled point.
        for (size_t i = 1; i < std::size(kCoast); ++i) outline.push_back(kCoast[i]);
        outline.push_back({106.5, 12.0});
        outline.push_back({80.0, 12.0});
        // Raw outline is warped, then the coast roughened.
        std::vector<Pt> poly;
        for (size_t i = 0; i < outline.size(); ++i) {
            // Only vertices inside lon < 130 and 13 < lat < 49 get six warped points per segment
            // so that the coast bends with the warp; the corners outside that box are warped as
            // single points.
            bool coast = outline[i].lon < 130 && outline[i].lat > 13 && outline[i].lat < 49;
            if (i + 1 < outline.size() && coast) {
                for (int s = 0; s < 6; ++s) {
                    double t = s / 6.0;
                    poly.push_back(
                        warp({outline[i].lon + (outline[i + 1].lon - outline[i].lon) * t,
                              outline[i].lat + (outline[i + 1].lat - outline[i].lat) * t}));
                }
            } else {
                poly.push_back(warp(outline[i]));
            }
        }
        // With amount 0 Meander only resamples and smooths the outline; the noisy roughening
        // follows.
        FillPolygon(&land, Meander(poly, 0, 1), 1.f);
        // Islands go into the same raster unsmoothed.
        for (const std::vector<LonLat>* island : {&kHainan, &kTaiwan}) {
            std::vector<Pt> ip = WarpAll(warp, island->data(), island->size(), 4);
            FillPolygon(&land, ip, 1.f);
        }
        // Roughen the coast with noise: a pixel near the coast flips by a noisy threshold.
        Raster sea;
        for (size_t i = 0; i < land.v.size(); ++i) sea.v[i] = 1.f - land.v[i];
        // Distance from land pixels to the sea and from sea pixels to the land together give a
        // signed distance to the coast, positive on land.
        Raster toSea = DistanceTo(sea), toLand = DistanceTo(land);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // A pixel is land where signed distance plus noise is positive: a land pixel 3 px
                // from the sea turns to sea where the noise term is below −3, and a sea pixel 2 px
                // out turns to land where it is above 2.
                double n = (Fbm(x / 40.0, y / 40.0, 4, 7) - 0.5) * 14;
                double signedD = land.At(x, y) > 0.5f ? toSea.At(x, y) : -toLand.At(x, y);
                land.At(x, y) = signedD + n > 0 ? 1.f : 0.f;
            }
        }
    }
    Raster water;  // rivers and lakes, 0..1 cover
    std::vector<std::vector<Pt>> riverLines;
    // Seeds count up from 100 through rivers, lakes and ranges, one per line, so each wiggles
    // differently yet identically on every run.
    int seed = 100;
    for (const Line& r : kRivers) {
        // Rivers get three points per segment before warping and wiggle by noise scaled to 5 px.
        std::vector<Pt> line =
            Meander(WarpAll(warp, r.points.data(), r.points.size(), 3), 5, seed++);
        double w = r.width;
        // Cover is 1 out to half the width less 0.5 px and fades to 0 over one pixel: a 7 px river
        // is fully covered out to 3 px and half at 3.5 px, and the reach of w/2 + 1.5 leaves room
        // for the fade.
        StampLine(&water, line, w / 2 + 1.5, [w](double d) {
            return static_cast<float>(std::clamp(w / 2 + 0.5 - d, 0.0, 1.0));
        });
        // The meandered centre lines are kept for the strokes painted over the rivers later.
        riverLines.push_back(line);
    }
    for (const std::vector<LonLat>* lake : {&kDongting, &kPoyang, &kTaihu}) {
        std::vector<Pt> lp = Meander(WarpAll(warp, lake->data(), lake->size(), 4), 3, seed++);
        // Repeats the first point after meandering; FillPolygon closes polygons itself, and the
        // zero-length edge this adds crosses no scanline.
        lp.push_back(lp.front());
        FillPolygon(&water, lp, 1.f);
    }
    Raster mountain;  // 0..1 height of the ranges
    std::vector<std::vector<Pt>> ridges;
    for (const Line& r : kRanges) {
        // Ridge lines wiggle by noise scaled to 8 px.
        std::vector<Pt> line =
            Meander(WarpAll(warp, r.points.data(), r.points.size(), 3), 8, seed++);
        double w = r.width;
        // Height 1 − 0.8·t² with t = d/w: 0.8 at t = 0.5, 0.2 at t = 1 and zero at about t =
        // 1.118, inside the reach of 1.6·w, which therefore only bounds the box.
        StampLine(&mountain, line, w * 1.6, [w](double d) {
            double t = d / w;
            return static_cast<float>(std::max(0.0, 1 - t * t * 0.8));
        });
        ridges.push_back(line);
    }
    Raster plateau, desert;
    // Plateau and desert are plain 0/1 masks, filled without meandering.
    FillPolygon(&plateau, WarpAll(warp, kPlateau, std::size(kPlateau), 4), 1.f);
    FillPolygon(&desert, WarpAll(warp, kDesert, std::size(kDesert), 4), 1.f);
    // The plateau edge is broken by noise and raises the mountain field; ranges are broken up.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Multiplying by 0.35 + 1.1·noise breaks each ridge into peaks and saddles: at noise 0
            // a height keeps 0.35 of its value, at noise 1 it grows to 1.45 times.
            mountain.At(x, y) *= static_cast<float>(0.35 + 1.1 * Fbm(x / 45.0, y / 45.0, 4, 29));
            // On the plateau the height is raised to at least 0.55 + 0.45·noise, so plateau cells
            // tend to pass the 0.5 mountain test of the mesh.
            if (plateau.At(x, y) > 0.5f) {
                double n = Fbm(x / 70.0, y / 70.0, 4, 31);
                mountain.At(x, y) =
                    std::max(mountain.At(x, y), static_cast<float>(0.55 + 0.45 * n));
            }
            // Rough hills everywhere, stronger in the south and west.
            double hills = Fbm(x / 55.0, y / 55.0, 5, 41);
            // South of y = 700 a bonus grows over 500 px to 0.35 at y = 1200, lowering the hill
            // threshold by up to 0.35·0.25 = 0.0875.
            double south = std::clamp((y - 700) / 500.0, 0.0, 1.0) * 0.35;
            // Hills appear only where the noise exceeds 0.62 less that bonus: noise 0.8 in the
            // north gives (0.18·1.6)·0.5 = 0.144.
            double h = std::max(0.0, hills - 0.62 + south * 0.25) * 1.6;
            mountain.At(x, y) = std::max(mountain.At(x, y), static_cast<float>(h * 0.5));
        }
    }
    // Taken after the roughening, so the coast distances used for painting follow the final
    // coastline.
    Raster landMask = land;
    Raster sea;
    for (size_t i = 0; i < land.v.size(); ++i) sea.v[i] = 1.f - land.v[i];
    Raster coastDist = DistanceTo(landMask);  // for sea pixels: distance to land
    Raster inland = DistanceTo(sea);          // for land pixels: distance to the sea

    // ---- the mesh
    std::vector<uint8_t> mesh(static_cast<size_t>(kCols) * kRows, 1);
    // All cells start open with cost 1; blocked cells get a cost that the road search multiplies
    // by ten for each step into them.
    std::vector<int> cost(mesh.size(), 1);
    for (int cy = 0; cy < kRows; ++cy) {
        for (int cx = 0; cx < kCols; ++cx) {
            int seaPixels = 0, waterPixels = 0, total = 0;
            double high = 0;
            for (int y = cy * kCell; y < std::min(kH, (cy + 1) * kCell); ++y) {
                for (int x = cx * kCell; x < std::min(kW, (cx + 1) * kCell); ++x) {
                    ++total;
                    seaPixels += land.At(x, y) < 0.5f;
                    waterPixels += water.At(x, y) > 0.3f;
                    high += mountain.At(x, y);
                }
            }
            // The mean height over the pixels really in the cell, fewer in the partial cells along
            // the edges.
            high /= std::max(1, total);
            size_t i = static_cast<size_t>(cy) * kCols + cx;
            // The tests run in order, so a cell more than half sea counts as sea even with river
            // or mountain in it; at 400 the road search crosses sea only where no way over land is
            // cheaper.
            if (seaPixels * 2 > total) {
                mesh[i] = 0;
                cost[i] = 400;
            } else if (waterPixels > 0) {
                mesh[i] = 0;
                cost[i] = 30;
            } else if (high > 0.5) {
                mesh[i] = 0;
                cost[i] = 40 + static_cast<int>(high * 40);
            }
        }
    }
    auto cellOf = [](int x, int y) { return std::pair<int, int>{x / kCell, y / kCell}; };
    // Towns stand on open ground.
    for (const Town& t : towns) {
        // A town's own cell is always opened, and each of its eight neighbours unless it is sea at
        // cost 400, so a town on a river bank or mountainside still has open ground round it.
        auto [cx, cy] = cellOf(t.x, t.y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= kCols || y >= kRows) continue;
                size_t i = static_cast<size_t>(y) * kCols + x;
                if (dx == 0 && dy == 0)
                    mesh[i] = 1;
                else if (cost[i] < 400)
                    mesh[i] = 1;
            }
        }
    }
    // Neighbours are joined by the cheapest way; its blocked cells become passes and fords.
    std::vector<std::vector<std::pair<int, int>>> roads;
    // Linear search by id; with duplicate ids the first town in file order is found.
    auto byId = [&](int id) -> const Town* {
        for (const Town& t : towns)
            if (t.id == id) return &t;
        return nullptr;
    };
    for (const Town& a : towns) {
        for (int nid : a.neighbours) {
            // Each pair is handled once, from the town with the lower id, and only if that town
            // lists the other; a neighbour listed only by the higher id gets no road, and ids that
            // match no town are skipped.
            if (nid <= a.id) continue;
            const Town* b = byId(nid);
            if (!b) continue;
            auto [ax, ay] = cellOf(a.x, a.y);
            auto [bx, by] = cellOf(b->x, b->y);
            // Dijkstra over cells in eight directions; a diagonal step only between open cells, so
            // that no corner is cut through a blocked line.
            std::vector<int> dist(mesh.size(), 1 << 30), from(mesh.size(), -1);
            using Item = std::pair<int, int>;
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
            // Searches from a's cell to b's; with both towns in one cell the road is that single
            // cell.
            int start = ay * kCols + ax, goal = by * kCols + bx;
            dist[static_cast<size_t>(start)] = 0;
            q.push({0, start});
            while (!q.empty()) {
                auto [d, i] = q.top();
                q.pop();
                // Entries pushed before a cheaper way to their cell was found are stale and
                // skipped.
                if (d != dist[static_cast<size_t>(i)]) continue;
                // Stopping at the goal is enough: with non-negative steps its distance is final
                // once popped.
                if (i == goal) break;
                int x = i % kCols, y = i / kCols;
                const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1},
                          dys[8] = {0, 0, 1, -1, 1, -1, 1, -1};
                for (int k = 0; k < 8; ++k) {
                    int nx = x + dxs[k], ny = y + dys[k];
                    if (nx < 0 || ny < 0 || nx >= kCols || ny >= kRows) continue;
                    int j = ny * kCols + nx;
                    // A diagonal needs the target and both cells beside the corner open, so
                    // blocked cells are entered only by straight steps and no corner is cut.
                    if (k >= 4 && (!mesh[static_cast<size_t>(y * kCols + nx)] ||
                                   !mesh[static_cast<size_t>(ny * kCols + x)] ||
                                   !mesh[static_cast<size_t>(j)])) {
                        continue;
                    }
                    // Entering an open cell costs 10 and a blocked one ten times its cost: 300 for
                    // a ford, 600 or more for mountain, 4000 for sea; a diagonal adds 4. Straight
                    // steps reach every cell, and even a path of every cell at 4000 stays far
                    // below 1 << 30.
                    int step =
                        (mesh[static_cast<size_t>(j)] ? 10 : 10 * cost[static_cast<size_t>(j)]) +
                        (k >= 4 ? 4 : 0);
                    if (d + step < dist[static_cast<size_t>(j)]) {
                        dist[static_cast<size_t>(j)] = d + step;
                        from[static_cast<size_t>(j)] = i;
                        q.push({d + step, j});
                    }
                }
            }
            // Walks back from the goal, opening every cell on the way; later pairs search this
            // changed mesh, where those cells cost 10, so later roads tend to reuse the same
            // passes and fords and the order of towns shapes the network.
            std::vector<std::pair<int, int>> road;
            for (int i = goal; i != -1; i = from[static_cast<size_t>(i)]) {
                mesh[static_cast<size_t>(i)] = 1;
                road.push_back({i % kCols, i / kCols});
                if (i == start) break;
            }
            // Reversed so that each road runs from a's cell to b's.
            std::reverse(road.begin(), road.end());
            roads.push_back(road);
        }
    }

    // ---- painting
    RgbaPicture bg;
    // The background starts opaque white and every pixel is overwritten by the colour loop.
    bg.width = kW;
    bg.height = kH;
    bg.rgba.assign(static_cast<size_t>(kW) * kH * 4, 255);
    Painter paint(&bg);
    const Rgb parchment{232, 214, 170}, plain{218, 202, 150}, green{180, 186, 122},
        hill{184, 156, 108}, high{150, 116, 80}, plateauTone{196, 170, 128}, sand{226, 204, 150},
        seaNear{150, 186, 180}, seaFar{96, 138, 152}, riverCol{84, 128, 150}, ink{70, 50, 35};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Fine grain at a 9 px scale and broad stains at 300 px are applied after the land or
            // sea colour.
            double grain = Fbm(x / 9.0, y / 9.0, 3, 3) - 0.5;
            double stain = Fbm(x / 300.0, y / 300.0, 4, 5);
            Rgb c;
            if (land.At(x, y) > 0.5f) {
                // Wetness mixes the plain towards green, and south of y = 700 a further quarter is
                // added: wet 0.5 there gives a mix of 0.65.
                double wet = std::clamp(1 - Fbm(x / 160.0, y / 160.0, 3, 9) * 1.3, 0.0, 1.0);
                c = Mix(plain, green, wet * 0.8 + (y > 700 ? 0.25 : 0));
                if (desert.At(x, y) > 0.5f) c = Mix(c, sand, 0.8);
                if (plateau.At(x, y) > 0.5f) c = Mix(c, plateauTone, 0.7);
                double m = mountain.At(x, y);
                // Light from the north-west: slope of the mountain field.
                double gx =
                    (x + 1 < kW ? mountain.At(x + 1, y) : m) - (x > 0 ? mountain.At(x - 1, y) : m);
                double gy =
                    (y + 1 < kH ? mountain.At(x, y + 1) : m) - (y > 0 ? mountain.At(x, y - 1) : m);
                // Central differences, one-sided at the map edges, give the slope; where height
                // rises towards larger x and y the shade drops below 1, so gx + gy = 0.02 gives
                // 0.82, clamped to 0.6..1.35.
                double shade = std::clamp(1.0 - (gx + gy) * 9.0, 0.6, 1.35);
                // Heights above 0.6 mix towards the darker high tone, lower ones towards the hill
                // tone, by 1.1 times the height up to full.
                c = Mix(c, m > 0.6 ? high : hill, std::min(1.0, m * 1.1));
                // The shading counts fully from height 0.5 up and not at all on flat ground: at
                // height 0.25 half of it is applied.
                c = Scale(c, 1 + (shade - 1) * std::min(1.0, m * 2));
                // A faint darker edge along the coast.
                double in = inland.At(x, y);
                // inland is the distance to the sea: within 3 px the ink edge mixes in up to 55 %,
                // 0.367 at 1 px, then a faint tan band fades out to 9 px.
                if (in < 3)
                    c = Mix(c, ink, 0.55 * (1 - in / 3));
                else if (in < 9)
                    c = Mix(c, Rgb{200, 176, 120}, 0.3 * (1 - in / 9));
            } else {
                double d = coastDist.At(x, y);
                // The sea darkens from the near to the far tone over 140 px from land.
                c = Mix(seaNear, seaFar, std::min(1.0, d / 140.0));
                // Old-map ripple lines parallel to the coast.
                for (double ring : {7.0, 15.0, 25.0}) {
                    // Ripple lines at 7, 15 and 25 px from land, each under 2 px wide; the one
                    // beyond 20 px is drawn at 60 % strength.
                    double t = std::fabs(d - ring);
                    if (t < 0.9)
                        c = Mix(c, Rgb{92, 130, 140}, 0.45 * (1 - t / 0.9) * (ring < 20 ? 1 : 0.6));
                }
                double wave = Fbm(x / 30.0, y / 12.0, 3, 13);
                // Noise stretched 30 px across and 12 px down shades the sea slightly.
                c = Scale(c, 0.96 + wave * 0.08);
            }
            double wv = water.At(x, y);
            // River colour is applied only on land, so where a river runs past the roughened coast
            // into the sea its cover does not show.
            if (wv > 0 && land.At(x, y) > 0.5f) c = Mix(c, riverCol, wv * 0.9);
            // Parchment grain and stains over everything.
            c = Mix(c, parchment, 0.18);
            // The stain term darkens where the broad noise is high and brightens where it is low:
            // a stain of 0.8 darkens by 3.6 %.
            c = Scale(c, 1 + grain * 0.07 - (stain - 0.5) * 0.12);
            paint.Set(x, y, c);
        }
    }
    // River banks: a thin dark line either side.
    for (const auto& line : riverLines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            // A faint 1.2 px stroke along each river's centre line, drawn over the river colour.
            paint.Stroke(line[i], line[i + 1], 1.2, Rgb{60, 90, 110}, 0.25);
        }
    }
    // Mountain signs where the ground is high: small peaks with a lit and a shaded side, one
    // candidate per 15-pixel cell, moved about so that they do not stand in rows.
    for (int gy = 1; gy < kH / 15 - 1; ++gy) {
        // Each candidate starts at the corner of its 15 px cell and moves by 12 times a lattice
        // value in each direction, so it lands in the same place on every run.
        for (int gx = 1; gx < kW / 15 - 1; ++gx) {
            double px = gx * 15 + Lattice(gx, gy, 81) * 12, py = gy * 15 + Lattice(gx, gy, 82) * 12;
            int ix = static_cast<int>(px), iy = static_cast<int>(py);
            // Sea, plateau, which gets its own peaks, and height below 0.45 get no sign.
            double m = mountain.At(ix, iy);
            if (land.At(ix, iy) < 0.5f || plateau.At(ix, iy) > 0.5f || m < 0.45) continue;
            // A further lattice value thins the signs, keeping more on higher ground: at height
            // 0.5 a candidate survives only where that value is at most 0.55.
            if (Lattice(gx, gy, 83) > m * 1.1) continue;
            // At m = 0.8 and lattice 0.5 the peak is 5 + 5.6·0.9, about 10 px high; w, its
            // half-width, scales with it.
            double h = 5 + 7 * m * (0.6 + 0.6 * Lattice(gx, gy, 84));
            double w = h * (0.9 + 0.4 * Lattice(gx, gy, 85));
            Pt top{px, py - h}, l{px - w, py + 2}, rr{px + w, py + 2};
            // Seven faint strokes from the peak to points across the right half of the base shade
            // that side; the two ink strokes then outline both flanks.
            for (int k = 0; k <= 6; ++k) {
                paint.Stroke(top, {px + w * k / 6.0, py + 2}, 1.0, Rgb{112, 84, 58}, 0.3);
            }
            paint.Stroke(top, l, 1.2, ink, 0.8);
            paint.Stroke(top, rr, 1.2, ink, 0.8);
        }
    }
    // Plateau: scattered peaks.
    for (int k = 0; k < 900; ++k) {
        // 900 fixed lattice points; those near the edges, off the plateau or in the sea are
        // dropped before any raster lookup.
        int x = static_cast<int>(Lattice(k, 1, 91) * kW),
            y = static_cast<int>(Lattice(k, 2, 91) * kH);
        if (x < 8 || y < 14 || x >= kW - 8 || y >= kH - 4) continue;
        if (plateau.At(x, y) < 0.5f || land.At(x, y) < 0.5f) continue;
        double h = 5 + 4 * Lattice(k, 3, 91);
        // Each peak is two ink strokes from a top h px above the point down to either side, h px
        // out.
        paint.Stroke({x + 0.0, y - h}, {x - h, y + 1.0}, 1.1, ink, 0.6);
        paint.Stroke({x + 0.0, y - h}, {x + h, y + 1.0}, 1.1, ink, 0.6);
    }
    // Desert: stippled dots.
    for (int k = 0; k < 6000; ++k) {
        // 6000 fixed points; only those in the desert and on land get a brown dot at 60 %.
        int x = static_cast<int>(Lattice(k, 4, 92) * kW),
            y = static_cast<int>(Lattice(k, 5, 92) * kH);
        if (desert.At(x, y) > 0.5f && land.At(x, y) > 0.5f)
            paint.Blend(x, y, Rgb{150, 120, 80}, 0.6);
    }
    // The Great Wall: a dark line with small teeth.
    {
        // The wall wiggles by noise scaled to 3 px, with its own seed 55 outside the running count
        // of the rivers and ranges.
        std::vector<Pt> wall = Meander(WarpAll(warp, kWall, std::size(kWall), 3), 3, 55);
        double run = 0;
        for (size_t i = 0; i + 1 < wall.size(); ++i) {
            paint.Stroke(wall[i], wall[i + 1], 2.2, Rgb{110, 70, 50}, 0.9);
            run += std::hypot(wall[i + 1].x - wall[i].x, wall[i + 1].y - wall[i].y);
            // After more than 7 px of wall since the last tooth, a 3.5 px tooth is stroked upwards
            // from the current vertex, so teeth stand on vertices a little over 7 px apart.
            if (run > 7) {
                run = 0;
                paint.Stroke(wall[i], {wall[i].x, wall[i].y - 3.5}, 2.0, Rgb{110, 70, 50}, 0.9);
            }
        }
    }
    // Roads between neighbouring towns: dotted red-brown lines along their cells.
    for (const auto& road : roads) {
        // Road cells become their centre points, and four 1-2-1 passes round off the grid steps; a
        // road of one or two cells is left as it is, and one of a single cell has no segment to
        // draw.
        std::vector<Pt> pts;
        for (auto [cx, cy] : road)
            pts.push_back({cx * kCell + kCell / 2.0, cy * kCell + kCell / 2.0});
        for (int pass = 0; pass < 4 && pts.size() > 2; ++pass) {
            std::vector<Pt> s = pts;
            for (size_t i = 1; i + 1 < pts.size(); ++i) {
                s[i] = {(pts[i - 1].x + 2 * pts[i].x + pts[i + 1].x) / 4,
                        (pts[i - 1].y + 2 * pts[i].y + pts[i + 1].y) / 4};
            }
            pts = s;
        }
        double run = 0;
        bool on = true;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            double len = std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
            // Steps of about 1 px along each segment; run counts the length and switches between 5
            // px dashes and 3 px gaps, carrying over from one segment to the next.
            int steps = std::max(1, static_cast<int>(len));
            for (int s = 0; s < steps; ++s) {
                double t = static_cast<double>(s) / steps;
                Pt p{pts[i].x + (pts[i + 1].x - pts[i].x) * t,
                     pts[i].y + (pts[i + 1].y - pts[i].y) * t};
                run += len / steps;
                if (run > (on ? 5 : 3)) {
                    run = 0;
                    on = !on;
                }
                // A dash is a row of 1.6 px discs, each a zero-length stroke at 55 %.
                if (on) paint.Stroke(p, p, 1.6, Rgb{150, 60, 40}, 0.55);
            }
        }
    }
    // Frame and a darkened edge, as on an old sheet.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // e is the distance to the nearest edge of the picture.
            double ex = std::min(x, kW - 1 - x), ey = std::min(y, kH - 1 - y);
            double e = std::min(ex, ey);
            // Within 60 px of the edge the picture darkens linearly to 0.82 at the edge; 30 px in
            // gives 0.91.
            if (e < 60) paint.Set(x, y, Scale(paint.Get(x, y), 0.82 + 0.18 * (e / 60.0)));
            if (e < 3 || (e >= 7 && e < 8))
                paint.Set(x, y, Mix(paint.Get(x, y), Rgb{80, 52, 34}, 0.85));
        }
    }
    // A compass rose in the open sea to the east.
    {
        // A fixed pixel position near the lower right; it does not follow kW or kH.
        Pt c = {2030, 1130};
        for (int k = 0; k < 8; ++k) {
            // k = 0 points east and k = 2 north, since sine is subtracted from y; even k give the
            // four 46 px main points and odd k the 24 px diagonals, each a pair of strokes from
            // base points 9 px out at ±0.35 rad.
            double a = k * M_PI / 4;
            double len = k % 2 == 0 ? 46 : 24;
            Pt tip{c.x + std::cos(a) * len, c.y - std::sin(a) * len};
            Pt l{c.x + std::cos(a + 0.35) * 9, c.y - std::sin(a + 0.35) * 9};
            Pt r{c.x + std::cos(a - 0.35) * 9, c.y - std::sin(a - 0.35) * 9};
            paint.Stroke(l, tip, 1.4, ink, 0.85);
            paint.Stroke(r, tip, 1.4, ink, 0.85);
        }
        // A ring of radius 30 made of single blended pixels every 0.02 rad, about 315 of them.
        for (double a = 0; a < 2 * M_PI; a += 0.02) {
            paint.Blend(static_cast<int>(c.x + std::cos(a) * 30),
                        static_cast<int>(c.y + std::sin(a) * 30), ink, 0.6);
        }
        // N mark above.
        paint.Stroke({c.x - 4, c.y - 52}, {c.x - 4, c.y - 62}, 1.5, ink, 0.9);
        // With the stroke above, three strokes between 52 and 62 px above the centre form an N: up
        // the left, diagonally down, up the right.
        paint.Stroke({c.x - 4, c.y - 62}, {c.x + 4, c.y - 52}, 1.5, ink, 0.9);
        paint.Stroke({c.x + 4, c.y - 52}, {c.x + 4, c.y - 62}, 1.5, ink, 0.9);
    }

    // The mini-map picture: the background averaged over 10 x 10 blocks.
    const int mw = 216, mh = 125, sx = kW / mw, sy = kH / mh;
    // sx and sy come from integer division, so with map sizes that do not divide evenly the pixels
    // beyond mw·sx or mh·sy are left out.
    RgbaPicture mini;
    mini.width = mw;
    mini.height = mh;
    mini.rgba.assign(static_cast<size_t>(mw) * mh * 4, 255);
    for (int y = 0; y < mh; ++y) {
        for (int x = 0; x < mw; ++x) {
            double s[3] = {0, 0, 0};
            for (int yy = 0; yy < sy; ++yy)
                for (int xx = 0; xx < sx; ++xx) {
                    const uint8_t* px = bg.At(x * sx + xx, y * sy + yy);
                    for (int k = 0; k < 3; ++k) s[k] += px[k];
                }
            uint8_t* o = mini.rgba.data() + (static_cast<size_t>(y) * mw + x) * 4;
            // A plain mean per channel over each block; alpha stays 255 from the assign.
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(s[k] / (sx * sy));
        }
    }

    // A failure writing any picture returns before craf.txt is written.
    if (!WritePngFile(out + "/craf_background.png", bg) ||
        !WritePngFile(out + "/craf_town.png", PaintTown()) ||
        !WritePngFile(out + "/craf_minimap.png", mini)) {
        return Fail("cannot write the pictures in " + out);
    }
    // Binary mode keeps each line ending a bare newline on every platform.
    std::ofstream src(out + "/craf.txt", std::ios::binary);
    // The key 255,0,255 matches the magenta that PaintTown fills its background with, and the hot
    // spot 12,14 lies on the town picture's wall just above the gate.
    src << "# The strategic map of the realm, painted by vtool paint-realm from " << args[0] << "\n"
        << "map " << kW << " " << kH << "\n"
        << "storage jpeg 88\n"
        << "fill 120 158 164\n"
        << "explanation AddEagle=3\n"
        << "background craf_background.png\n"
        << "image town craf_town.png hot=12,14 key=255,0,255\n";
    src << "# One town per line: its argument text is the town's name.\n";
    // Towns are written in file order with their names as read; the name comes last on the line,
    // so spaces in it pass through whole.
    for (const Town& t : towns) {
        src << "anim town " << t.x << " " << t.y << " mode=1 layer=0 text=" << t.name << "\n";
    }
    src << "# Marching mesh: # blocked (sea, mountains, rivers), . open.\n";
    // Cell width and height, then columns and rows, followed by one text line per row from the
    // top.
    src << "mesh " << kCell << " " << kCell << " " << kCols << " " << kRows << " grid\n";
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kCols; ++x)
            src << (mesh[static_cast<size_t>(y) * kCols + x] ? '.' : '#');
        src << "\n";
    }
    // Stream errors are sticky, so this one check catches a file that failed to open as well as
    // any failed write.
    if (!src) return Fail("cannot write " + out + "/craf.txt");
    return 0;
}

VTOOL_COMMAND(paint_realm, "paint-realm", "TOWNS.csv OUT_DIR",
              "paints the strategic map of the realm and writes its map source craf.txt",
              PaintRealm);

}  // namespace
}  // namespace velmora::vtool
