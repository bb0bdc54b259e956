#include "backends/opencv/PageAligner.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/PageFollower.h"

namespace arbook {

namespace {
constexpr int kLevels = 3;             // picture sides 256, 128, 64
constexpr int kCell = 3;               // one sampled pixel per cell of this many level pixels a side, at most
constexpr int kMaxPoints = 2500;       // per level
constexpr float kMinGradient = 6;      // grey levels per pixel: flatter pixels say nothing about position
constexpr int kIterations = 12;        // per level
constexpr int kNearIterations = 5;     // of a guess near the answer, on the finest level only
constexpr std::size_t kNearPoints = 800;  // pixels sampled of such a guess
constexpr std::size_t kCoarsePoints = 1000;  // pixels sampled on a level coarser than the finest aligned
constexpr double kSettledPixels = 0.02;  // level pixels a corner moves in an iteration that ends it
constexpr double kMinInFrame = 0.4;    // share of the sampled pixels that must fall in the frame
constexpr double kMinGain = 0.1;
constexpr double kLongestStep = 0.05;  // normalised units a corner may move in one iteration       // frame contrast over the page's below which nothing is seen

using Vec8 = cv::Vec<double, 8>;

cv::Matx33d scaleShift(double sx, double sy, double tx, double ty) { return {sx, 0, tx, 0, sy, ty, 0, 0, 1}; }


// Grey value of `img` at (x, y), bilinear; the caller keeps (x, y) inside [0, cols-1) x [0, rows-1).
float sample(const cv::Mat& img, double x, double y) {
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
    const unsigned char* r0 = img.ptr<unsigned char>(y0) + x0;
    const unsigned char* r1 = r0 + img.step[0];
    const float top = r0[0] + fx * static_cast<float>(r0[1] - r0[0]);
    const float bottom = r1[0] + fx * static_cast<float>(r1[1] - r1[0]);
    return top + fy * (bottom - top);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// Largest distance a corner of the unit square moves under `m` (normalised units).
double cornerMotion(const cv::Matx33d& m) {
    double worst = 0;
    for (const cv::Point2d c : {cv::Point2d(-1, -1), cv::Point2d(1, -1), cv::Point2d(1, 1), cv::Point2d(-1, 1)}) {
        const cv::Vec3d q = m * cv::Vec3d(c.x, c.y, 1);
        if (!(std::abs(q[2]) > 1e-12)) return HUGE_VAL;
        worst = std::max(worst, std::hypot(q[0] / q[2] - c.x, q[1] / q[2] - c.y));
    }
    return worst;
}
}  // namespace

cv::Matx33d PageAligner::Level::fromUnit() const {
    return scaleShift(scale.x, scale.y, 0.5 * scale.x - 0.5, 0.5 * scale.y - 0.5) * scaleShift(half, half, centre.x, centre.y);
}

PageAligner::PageAligner(const cv::Mat& picture, cv::Size pageSize) {
    if (picture.empty() || picture.type() != CV_8U || pageSize.area() == 0) return;
    for (int k = kLevels - 1; k >= 0; --k) {
        const double shrink = std::ldexp(1.0, -k);
        const cv::Size size(std::max(8, static_cast<int>(std::lround(picture.cols * shrink))),
                            std::max(8, static_cast<int>(std::lround(picture.rows * shrink))));
        cv::Mat img;
        if (size == picture.size()) {
            picture.convertTo(img, CV_32F);
        } else {
            cv::Mat small;
            cv::resize(picture, small, size, 0, 0, cv::INTER_AREA);
            small.convertTo(img, CV_32F);
        }
        // A little smoothing widens the reach of the gradients and matches the frame's softer pixels.
        cv::GaussianBlur(img, img, cv::Size(5, 5), 0.8);
        cv::Mat gx, gy;
        cv::Sobel(img, gx, CV_32F, 1, 0, 3, 1.0 / 8);
        cv::Sobel(img, gy, CV_32F, 0, 1, 3, 1.0 / 8);
        Level level;
        level.size = size;
        level.scale = {static_cast<double>(pageSize.width) / size.width, static_cast<double>(pageSize.height) / size.height};
        level.centre = {(size.width - 1) / 2.0, (size.height - 1) / 2.0};
        level.half = std::max(size.width, size.height) / 2.0;
        // The strongest gradient of each cell, so that the samples spread over the page.
        struct Candidate {
            float strength;
            int x, y;
        };
        std::vector<Candidate> picked;
        for (int cy = 2; cy + kCell <= size.height - 2; cy += kCell) {
            for (int cx = 2; cx + kCell <= size.width - 2; cx += kCell) {
                Candidate best{0, 0, 0};
                for (int y = cy; y < cy + kCell; ++y) {
                    for (int x = cx; x < cx + kCell; ++x) {
                        const float m = std::hypot(gx.at<float>(y, x), gy.at<float>(y, x));
                        if (m > best.strength) best = {m, x, y};
                    }
                }
                if (best.strength >= kMinGradient) picked.push_back(best);
            }
        }
        if (picked.size() > static_cast<std::size_t>(kMaxPoints)) {
            std::nth_element(picked.begin(), picked.begin() + kMaxPoints, picked.end(),
                             [](const Candidate& a, const Candidate& b) {
                                 // Ties by place, so that the points kept do not depend on the standard library.
                                 if (a.strength != b.strength) return a.strength > b.strength;
                                 return a.y != b.y ? a.y < b.y : a.x < b.x;
                             });
            picked.resize(kMaxPoints);
        }
        for (const Candidate& c : picked) {
            const double ux = (c.x - level.centre.x) / level.half, uy = (c.y - level.centre.y) / level.half;
            // Gradient per normalised unit, times the homography's Jacobian at the identity.
            const double tu = gx.at<float>(c.y, c.x) * level.half, tv = gy.at<float>(c.y, c.x) * level.half;
            cv::Vec<float, 8> sd;
            sd[0] = static_cast<float>(tu * ux);
            sd[1] = static_cast<float>(tu * uy);
            sd[2] = static_cast<float>(tu);
            sd[3] = static_cast<float>(tv * ux);
            sd[4] = static_cast<float>(tv * uy);
            sd[5] = static_cast<float>(tv);
            sd[6] = static_cast<float>(-ux * (tu * ux + tv * uy));
            sd[7] = static_cast<float>(-uy * (tu * ux + tv * uy));
            level.points.emplace_back(static_cast<float>(ux), static_cast<float>(uy));
            level.values.push_back(img.at<float>(c.y, c.x));
            level.steepest.push_back(sd);
        }
        // A level with almost nothing on it cannot fix eight parameters.
        if (level.points.size() >= 150) levels_.push_back(std::move(level));
    }
}

std::optional<PageAlignment> PageAligner::align(const FlowPyramid& pyramid, const cv::Matx33d& guess, bool near) const {
    if (levels_.empty() || pyramid.levels.empty()) return std::nullopt;
    cv::Matx33d pageToFrame = guess;
    PageAlignment result;
    // Levels much finer than the frame sees the page add nothing; the coarsest always runs.
    std::size_t finest = 0;
    while (finest + 1 < levels_.size() && framePixelsPerLevelPixel(levels_[finest + 1], pageToFrame) >= 0.6) ++finest;
    if (near) {
        // A guess within a pixel or two needs no coarse levels, and a few of the finest level's
        // pixels fix it as well as all of them: a followed page is aligned on every frame.
        const Level& level = levels_[finest];
        const std::size_t stride = std::max<std::size_t>(1, level.points.size() / kNearPoints);
        if (!alignLevel(level, pyramid, pageToFrame, result, kNearIterations, stride)) return std::nullopt;
        return result;
    }
    for (std::size_t k = 0; k <= finest; ++k) {
        // The coarser levels only bring the guess near: a sample of their pixels does; the finest
        // level, which fixes the answer, uses all of its own.
        const std::size_t stride = k < finest ? std::max<std::size_t>(1, levels_[k].points.size() / kCoarsePoints) : 1;
        if (!alignLevel(levels_[k], pyramid, pageToFrame, result, kIterations, stride)) return std::nullopt;
    }
    return result;
}

double PageAligner::framePixelsPerLevelPixel(const Level& level, const cv::Matx33d& pageToFrame) {
    const std::vector<cv::Point2f> corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<cv::Point2f> seen;
    cv::perspectiveTransform(corners, seen, cv::Mat(pageToFrame * level.fromUnit()));
    const double ratio = std::sqrt(std::abs(cv::contourArea(seen)) / 4.0) / level.half;
    return std::isfinite(ratio) ? ratio : 0;
}

bool PageAligner::alignLevel(const Level& level, const FlowPyramid& pyramid, cv::Matx33d& pageToFrame, PageAlignment& result, int iterations,
                             std::size_t stride) {
    // The frame level on which a level pixel covers one to two frame pixels.
    const cv::Matx33d fromUnit = level.fromUnit();
    const double ratio = framePixelsPerLevelPixel(level, pageToFrame);
    if (!(ratio > 0)) return false;
    const int frameLevels = static_cast<int>((pyramid.levels.size() + 1) / 2);
    const int lv = std::clamp(static_cast<int>(std::floor(std::log2(std::max(ratio, 1.0)))), 0, frameLevels - 1);
    const cv::Mat& img = pyramid.levels[static_cast<std::size_t>(2 * lv)];
    const double down = std::ldexp(1.0, -lv);
    const cv::Matx33d toFrameLevel = scaleShift(down, down, 0, 0);
    cv::Matx33d m = toFrameLevel * pageToFrame * fromUnit;

    const std::size_t n = level.points.size();
    const std::size_t sampled = (n + stride - 1) / stride;
    std::vector<float> seenValue(n);
    std::vector<unsigned char> valid(n);
    std::vector<double> weight(n, 1.0), residual(n);
    const double maxX = img.cols - 1.001, maxY = img.rows - 1.001;
    // Gain and offset carry over from the coarser level; on the first, they are guessed.
    double a = result.gain, b = result.offset;
    std::size_t inFrame = 0;
    double scale = 0;  // robust residual scale, fixed for the level once measured
    // The frame's grey at the normalised page point `u`, or false outside the frame.
    const auto at = [&](cv::Point2f u, float& value) {
        const double w = m(2, 0) * u.x + m(2, 1) * u.y + m(2, 2);
        if (!(w > 1e-9)) return false;
        const double x = (m(0, 0) * u.x + m(0, 1) * u.y + m(0, 2)) / w, y = (m(1, 0) * u.x + m(1, 1) * u.y + m(1, 2)) / w;
        if (!(x >= 0 && y >= 0 && x < maxX && y < maxY)) return false;
        value = sample(img, x, y);
        return true;
    };
    for (int it = 0; it < iterations; ++it) {
        inFrame = 0;
        for (std::size_t i = 0; i < n; i += stride) {
            const cv::Point2f u = level.points[i];
            valid[i] = 0;
            if (!at(u, seenValue[i])) continue;
            valid[i] = 1;
            ++inFrame;
        }
        if (static_cast<double>(inFrame) < kMinInFrame * static_cast<double>(sampled)) return false;
        if (it == 0 && !result.settled) {
            // First guess of gain and offset from medians, which what covers the page does not move
            // while it covers less than half of it; the weights then come from the residuals.
            std::vector<double> t, v;
            for (std::size_t i = 0; i < n; i += stride) {
                if (!valid[i]) continue;
                t.push_back(level.values[i]);
                v.push_back(seenValue[i]);
            }
            const double mt = median(t), mv = median(v);
            for (double& x : t) x = std::abs(x - mt);
            for (double& x : v) x = std::abs(x - mv);
            const double spreadT = median(t), spreadV = median(v);
            if (!(spreadT > 1e-6)) return false;
            a = spreadV / spreadT;
            b = mv - a * mt;
            if (!(a > kMinGain)) return false;
            std::vector<double> magnitudes;
            for (std::size_t i = 0; i < n; i += stride) {
                if (!valid[i]) continue;
                residual[i] = (seenValue[i] - b) / a - level.values[i];
                magnitudes.push_back(std::abs(residual[i]));
            }
            const double c = 4.685 * std::max(1.4826 * median(magnitudes), 2.0);
            for (std::size_t i = 0; i < n; i += stride) {
                const double r = valid[i] ? residual[i] / c : 1;
                weight[i] = std::abs(r) < 1 ? (1 - r * r) * (1 - r * r) : 0;
            }
        }
        // Gain and offset of the frame against the page, over the pixels that matched last time.
        double sw = 0, st = 0, si = 0, stt = 0, sti = 0;
        for (std::size_t i = 0; i < n; i += stride) {
            if (!valid[i]) continue;
            const double w = weight[i], t = level.values[i], v = seenValue[i];
            sw += w;
            st += w * t;
            si += w * v;
            stt += w * t * t;
            sti += w * t * v;
        }
        if (!(sw > 0)) return false;
        const double varT = stt / sw - (st / sw) * (st / sw);
        if (!(varT > 1e-6)) return false;
        a = (sti / sw - (st / sw) * (si / sw)) / varT;
        b = si / sw - a * st / sw;
        if (!(a > kMinGain)) return false;
        for (std::size_t i = 0; i < n; i += stride) {
            if (valid[i]) residual[i] = (seenValue[i] - b) / a - level.values[i];
        }
        // Tukey's weights on a robust scale: covered or glared pixels stop pulling. The scale is taken
        // once per level: let it follow the residuals and a cover pulling the fit grows it until it
        // counts as page.
        if (it == 0) {
            std::vector<double> magnitudes;
            magnitudes.reserve(inFrame);
            for (std::size_t i = 0; i < n; i += stride) {
                if (valid[i]) magnitudes.push_back(std::abs(residual[i]));
            }
            scale = std::max(1.4826 * median(magnitudes), 2.0);
        }
        const double sigma = scale;
        const double c = 4.685 * sigma;
        cv::Matx<double, 8, 8> hessian = cv::Matx<double, 8, 8>::zeros();
        Vec8 gradient = Vec8::all(0);
        for (std::size_t i = 0; i < n; i += stride) {
            if (!valid[i]) {
                weight[i] = 0;
                continue;
            }
            const double r = residual[i] / c;
            weight[i] = std::abs(r) < 1 ? (1 - r * r) * (1 - r * r) : 0;
            if (weight[i] == 0) continue;
            const cv::Vec<float, 8>& sd = level.steepest[i];
            for (int p = 0; p < 8; ++p) {
                const double wp = weight[i] * sd[p];
                gradient[p] += wp * residual[i];
                for (int q = p; q < 8; ++q) hessian(p, q) += wp * sd[q];
            }
        }
        for (int p = 0; p < 8; ++p) {
            for (int q = 0; q < p; ++q) hessian(p, q) = hessian(q, p);
        }
        Vec8 dp;
        if (!cv::solve(hessian, gradient, dp, cv::DECOMP_CHOLESKY)) return false;
        cv::Matx33d step(1 + dp[0], dp[1], dp[2], dp[3], 1 + dp[4], dp[5], dp[6], dp[7], 1);
        double moved = cornerMotion(step);
        if (!std::isfinite(moved)) return false;
        // A long step is taken in part: far from the answer the linearisation promises too much.
        if (moved > kLongestStep) {
            dp *= kLongestStep / moved;
            step = cv::Matx33d(1 + dp[0], dp[1], dp[2], dp[3], 1 + dp[4], dp[5], dp[6], dp[7], 1);
            moved = cornerMotion(step);
        }
        m = m * step.inv();
        if (moved * level.half < kSettledPixels) break;
    }
    pageToFrame = toFrameLevel.inv() * m * fromUnit.inv();
    pageToFrame *= 1.0 / pageToFrame(2, 2);
    // How well page and frame agree: the correlation over the pixels that matched (weighted), and
    // the share of the sampled pixels that matched.
    double sw = 0, st = 0, si = 0, stt = 0, sii = 0, sti = 0, agreeing = 0;
    for (std::size_t i = 0; i < n; i += stride) {
        if (!valid[i] || weight[i] <= 0) continue;
        const double w = weight[i], t = level.values[i], v = seenValue[i];
        sw += w;
        st += w * t;
        si += w * v;
        stt += w * t * t;
        sii += w * v * v;
        sti += w * t * v;
        agreeing += 1;
    }
    if (!(sw > 0)) return false;
    const double cov = sti / sw - (st / sw) * (si / sw);
    const double vt = stt / sw - (st / sw) * (st / sw), vi = sii / sw - (si / sw) * (si / sw);
    result.homography = pageToFrame;
    result.gain = a;
    result.offset = b;
    result.settled = true;
    result.correlation = vt > 0 && vi > 0 ? cov / std::sqrt(vt * vi) : 0;
    result.agreeing = agreeing / static_cast<double>(sampled);
    return true;
}

}  // namespace arbook
