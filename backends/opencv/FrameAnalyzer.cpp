#include "backends/opencv/FrameAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/OrbFeatures.h"

namespace arbook {

namespace {

bool partlyOut(const std::array<cv::Point2d, 4>& corners, cv::Size frame) {
    return std::any_of(corners.begin(), corners.end(), [&](const cv::Point2d& c) {
        return c.x < 0 || c.y < 0 || c.x > frame.width || c.y > frame.height;
    });
}

double outlineArea(const std::array<cv::Point2d, 4>& c) {
    double a = 0;
    for (std::size_t i = 0; i < 4; ++i) a += c[i].cross(c[(i + 1) % 4]);
    return std::abs(a) / 2;
}

// The outline of `corners` scaled by `s` and shifted by -`origin`, as integer points.
std::vector<cv::Point> outline(const std::array<cv::Point2d, 4>& corners, double s, cv::Point origin = {}) {
    std::vector<cv::Point> out;
    for (const cv::Point2d& c : corners) out.emplace_back(cvRound(c.x * s) - origin.x, cvRound(c.y * s) - origin.y);
    return out;
}

}  // namespace

FrameAnalyzer::FrameAnalyzer(std::shared_ptr<const TargetDataset> dataset, double fieldOfView,
                             std::optional<CameraIntrinsics> intrinsics)
    : dataset_(std::move(dataset)),
      detector_(*dataset_),
      fieldOfView_(fieldOfView),
      intrinsics_(intrinsics),
      tracks_(dataset_->targets().size()),
      aligners_(dataset_->targets().size()),
      views_(dataset_->targets().size()) {}

std::optional<PageAlignment> FrameAnalyzer::alignPage(std::size_t target, const FlowPyramid& pyramid, const cv::Matx33d& guess, bool near) {
    const DatasetTarget& page = dataset_->targets()[target];
    if (page.picture.empty()) return std::nullopt;
    if (!aligners_[target]) aligners_[target] = std::make_unique<PageAligner>(page.picture, page.imageSize);
    return aligners_[target]->align(pyramid, guess, near);
}

// Largest distance between the corners of a page of `size` under homographies `a` and `b`.
static double farthestCorner(const cv::Matx33d& a, const cv::Matx33d& b, cv::Size size) {
    const auto ca = projectCorners(a, size), cb = projectCorners(b, size);
    double worst = 0;
    for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, cv::norm(ca[c] - cb[c]));
    return worst;
}

double FrameAnalyzer::sharpness(std::size_t target, const FlowPyramid& pyramid) const {
    // Level 1 (half size) sits at index 2: the levels alternate with their derivatives.
    if (pyramid.levels.size() < 3) return 0;
    const cv::Mat& half = pyramid.levels[2];
    const auto corners = projectCorners(tracks_[target].follower.homography(), dataset_->targets()[target].imageSize);
    const cv::Rect box = cv::boundingRect(outline(corners, 0.5)) & cv::Rect(0, 0, half.cols, half.rows);
    if (box.width < 8 || box.height < 8) return 0;
    cv::Mat lap;
    cv::Laplacian(half(box), lap, CV_16S);
    cv::Scalar mean, dev;
    cv::meanStdDev(lap, mean, dev);
    // Over the square of the page's mean grey: dimmer light lowers both alike, a smear only the detail.
    const double grey = cv::mean(half(box))[0];
    return dev[0] * dev[0] / std::max(1.0, grey * grey);
}

TrackerStatus FrameAnalyzer::followedStatus(std::size_t target, const FlowPyramid& pyramid) {
    Track& t = tracks_[target];
    const auto corners = projectCorners(t.follower.homography(), dataset_->targets()[target].imageSize);
    // Too few points for a good pose: Limited, even when the page seems partly out of the frame (a pose
    // fitted to a small corner of the page is extrapolated, and may put the rest anywhere).
    if (t.follower.points() < kGoodPoints) return TrackerStatus::Limited;
    // Most points flowed where the others say the page is not: the ones that agree may agree on a
    // wrong pose, and points added from here on would inherit it. The pose stays in doubt (Limited,
    // and looked for again) until a detection puts the page back where its features are.
    if (t.follower.agreement() < kAgreeingShare) t.doubtful = true;
    if (t.doubtful) return TrackerStatus::Limited;
    // Partly out of the frame: the pose still comes from the visible part. (Its sharpness is not
    // comparable with the whole page's, so blur is not judged.)
    if (partlyOut(corners, pyramid.size)) return TrackerStatus::ExtendedTracked;
    // Blur: the page's detail fades against what it was when seen sharp at about this size (the
    // measure depends on the page's size in the frame, so a page much nearer or further sets it anew).
    const double s = sharpness(target, pyramid), area = outlineArea(corners);
    if (!(t.sharpness > 0) || area < 0.6 * t.sharpnessArea || area > 1.6 * t.sharpnessArea) {
        t.sharpness = s;
        t.sharpnessArea = area;
    }
    const bool blurred = s < kBlurShare * t.sharpness;
    // The reference follows the page's sharpest look quickly and its blurred looks slowly: a page first
    // seen while moving sets a low reference, which the first sharp frame raises.
    if (s > t.sharpness) {
        t.sharpness += 0.5 * (s - t.sharpness);
    } else if (!blurred) {
        t.sharpness += 0.05 * (s - t.sharpness);
    }
    return blurred ? TrackerStatus::Limited : TrackerStatus::Tracked;
}

bool FrameAnalyzer::movedSinceAnchor(std::size_t target) const {
    const auto now = projectCorners(tracks_[target].follower.homography(), dataset_->targets()[target].imageSize);
    for (std::size_t c = 0; c < 4; ++c) {
        if (cv::norm(now[c] - tracks_[target].anchorCorners[c]) > kAnchorMovePixels) return true;
    }
    return false;
}

bool FrameAnalyzer::nearFollowed(std::size_t target, const cv::Matx33d& homography) const {
    const cv::Size page = dataset_->targets()[target].imageSize;
    const auto now = projectCorners(tracks_[target].follower.homography(), page), found = projectCorners(homography, page);
    for (std::size_t c = 0; c < 4; ++c) {
        if (cv::norm(now[c] - found[c]) > kAnchorFixPixels) return false;
    }
    return true;
}

bool FrameAnalyzer::betterSupported(std::size_t target, const PageDetection& d) const {
    if (d.pagePoints.empty()) return false;
    std::vector<cv::Point2f> followed;
    cv::perspectiveTransform(d.pagePoints, followed, cv::Mat(tracks_[target].follower.homography()));
    std::size_t agree = 0;
    for (std::size_t k = 0; k < followed.size(); ++k) agree += cv::norm(followed[k] - d.framePoints[k]) <= kSupportPixels ? 1 : 0;
    return static_cast<double>(agree) < kSupportShare * static_cast<double>(followed.size());
}

bool FrameAnalyzer::overlapsFollowed(std::size_t target, const std::vector<cv::Point2f>& framePoints) const {
    const auto& targets = dataset_->targets();
    for (std::size_t j = 0; j < targets.size(); ++j) {
        if (j == target || !tracks_[j].follower.active()) continue;
        if (mostlyInside(framePoints, projectCorners(tracks_[j].follower.homography(), targets[j].imageSize))) return true;
    }
    return false;
}

void FrameAnalyzer::apply(const std::vector<PageDetection>& found, const cv::Mat& gray, const FlowPyramid& pyramid,
                          std::vector<TrackerStatus>& status, bool fromTile) {
    const auto& targets = dataset_->targets();
    for (PageDetection d : found) {
        const auto i = static_cast<std::size_t>(d.target);
        Track& t = tracks_[i];
        // A second look: the page's own pixels must be where the detection puts them. Matches of a
        // few features fix a quad that may be off by many pixels at the parts of the page they do
        // not cover; the alignment mends a quad that is near. A detection it cannot confirm (the page
        // partly covered, glared, smeared) is taken as before, but Limited until its pose is confirmed.
        bool aligned = false;
        if (!targets[i].picture.empty()) {
            const auto a = alignPage(i, pyramid, d.homography);
            if (a && a->correlation >= kSeenCorrelation && farthestCorner(a->homography, d.homography, targets[i].imageSize) <= kDetectionReach) {
                d.homography = a->homography;
                aligned = true;
            }
        }
        const bool wasFollowed = t.follower.active();
        // A page newly found where another is followed is that page mistaken for it (see
        // PageDetector::detect): not started.
        if (!wasFollowed && overlapsFollowed(i, d.framePoints)) continue;
        // A page detected again against drift is usually corrected by a few pixels. A detection further
        // off is weighed against the followed pose: one that the followed pose explains well (a poor
        // match on a blurred frame) is ignored; one that it does not explain puts the followed pose in
        // doubt (Limited, and detected again soon). A page whose pose is in doubt or degraded takes a
        // far detection, but stays Limited until a detection lands near it: one detection alone may be
        // the wrong one (repeated words, a smeared frame).
        const bool far = wasFollowed && !t.refine && !nearFollowed(i, d.homography);
        if (far && !t.degraded) {
            if (betterSupported(i, d)) {
                t.doubtful = true;
                status[i] = TrackerStatus::Limited;
            }
            continue;
        }
        t.follower.start(d, gray, targets[i].imageSize);
        if (!t.follower.active()) continue;
        if (aligned) t.follower.rebase(d.homography, kKeepPixels);
        t.unconfirmed = !aligned && !targets[i].picture.empty();
        t.degraded = false;
        t.doubtful = far;
        t.anchoredAt = frameNumber_;
        t.anchorCorners = projectCorners(d.homography, targets[i].imageSize);
        // A page seen only in part gives a pose extrapolated from that part: it is detected again,
        // whole, when it is in view.
        t.refine = fromTile || partlyOut(projectCorners(d.homography, targets[i].imageSize), gray.size());
        if (!wasFollowed) {
            t.filter.reset();
            t.sharpness = sharpness(i, pyramid);
            t.sharpnessArea = outlineArea(projectCorners(d.homography, targets[i].imageSize));
        }
        // The first frame of a recognition is Detected; a refresh of a followed page keeps its status
        // class but with the fresh points.
        status[i] = wasFollowed ? followedStatus(i, pyramid) : TrackerStatus::Detected;
        if (t.unconfirmed) status[i] = TrackerStatus::Limited;
    }
}

std::vector<PageDetection> FrameAnalyzer::searchSlice(const cv::Mat& gray, const cv::Mat& small, const std::vector<bool>& wanted,
                                                      bool& fromTile) {
    fromTile = false;
    const auto& targets = dataset_->targets();
    const double toSmall = static_cast<double>(small.cols) / gray.cols;
    std::vector<bool> lost(targets.size(), false), degraded(targets.size(), false);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const bool w = i < wanted.size() && wanted[i];
        lost[i] = w && !tracks_[i].follower.active();
        const Track& t = tracks_[i];
        // Besides a degraded pose or one found from part of the page, a page that has moved for a while
        // since it was last detected is detected again: points added while following take their page
        // places from the pose of the time, so small errors add up as the page turns or slides. (A page
        // at rest does not drift, and is left alone: a fresh detection would only make it jump.)
        degraded[i] = w && t.follower.active() &&
                      (t.degraded || (t.refine && !partlyOut(projectCorners(t.follower.homography(), targets[i].imageSize), gray.size())) ||
                       (frameNumber_ >= t.anchoredAt + kAnchorFrames && movedSinceAnchor(i)));
    }
    const bool anyLost = std::find(lost.begin(), lost.end(), true) != lost.end();
    const bool anyDegraded = std::find(degraded.begin(), degraded.end(), true) != degraded.end();
    ++slices_;
    // Every other slice goes to the degraded pages when there are any, the rest to the tiles.
    if (anyDegraded && (!anyLost || slices_ % 2 == 0)) {
        cv::Rect box;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!degraded[i]) continue;
            const cv::Rect r = cv::boundingRect(outline(projectCorners(tracks_[i].follower.homography(), targets[i].imageSize), toSmall));
            box = box.empty() ? r : (box | r);
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (degraded[i]) tracks_[i].anchoredAt = frameNumber_;  // tried now, found or not
        }
        // Denser features than a whole frame gets: the page is all there is in this region.
        const int features = std::max(250, 3 * PageDetector::featuresFor(box.size()));
        return detector_.detect(gray, small, SearchArea{box, nullptr, features, 0, {}, 0, false}, degraded);
    }
    if (!anyLost) return {};
    // Pages not in view are looked for on every kLostSliceEvery-th such frame only: a slice costs
    // several times the following, and a page entering the view is still found within a few frames.
    if (lostGate_++ % kLostSliceEvery != 0) return {};
    return searchWindow(gray, lost, fromTile);
}

std::vector<PageDetection> FrameAnalyzer::searchWindow(const cv::Mat& gray, const std::vector<bool>& lost, bool& fromTile) {
    const auto& targets = dataset_->targets();
    if (windowsFor_ != gray.size()) {
        windows_ = SearchWindows::forFrame(gray.size());
        windowOrder_ = SearchWindows::visitOrder(windows_);
        windowsFor_ = gray.size();
        nextWindow_ = 0;
    }
    // The next window with enough of it free: the followed pages are masked out (their features would
    // only crowd out those of other pages), and a window they nearly fill is passed over.
    for (std::size_t tries = 0; tries < windowOrder_.size(); ++tries) {
        const SearchWindow& w = windows_[static_cast<std::size_t>(windowOrder_[nextWindow_])];
        nextWindow_ = (nextWindow_ + 1) % windowOrder_.size();
        const cv::Size size(std::max(1, static_cast<int>(std::lround(w.source.width * w.scale))),
                            std::max(1, static_cast<int>(std::lround(w.source.height * w.scale))));
        const double toView = static_cast<double>(size.width) / w.source.width;
        cv::Mat free(size, CV_8U, cv::Scalar(255));
        const cv::Point origin(static_cast<int>(std::lround(w.source.x * toView)), static_cast<int>(std::lround(w.source.y * toView)));
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!tracks_[i].follower.active()) continue;
            cv::fillConvexPoly(free, outline(projectCorners(tracks_[i].follower.homography(), targets[i].imageSize), toView, origin), cv::Scalar(0));
        }
        if (cv::countNonZero(free) < size.area() / 8) continue;
        cv::Mat view = gray(w.source);
        if (size != w.source.size()) cv::resize(view, view, size, 0, 0, cv::INTER_AREA);
        fromTile = true;
        // The window's scale puts the pages it looks for on its finest levels: the strongest features
        // overall, with the loose grid of a whole frame.
        return detector_.detect(gray, view, SearchArea{{}, &free, PageDetector::featuresFor(size), kSliceLevels, w.source, PageDetector::kCellShare, false},
                                lost);
    }
    return {};
}

void FrameAnalyzer::process(const cv::Mat& frame, const std::vector<bool>& searched) {
    const cv::Mat gray = toGray(frame).clone();
    const auto& targets = dataset_->targets();
    ++frameNumber_;
    const FlowPyramid pyramid = PageFollower::pyramid(gray);
    const bool sameSize = previous_.size == gray.size();
    std::vector<TrackerStatus> status(targets.size(), TrackerStatus::NoPose);
    std::vector<bool> wanted(targets.size(), false);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        wanted[i] = i < searched.size() && searched[i];
        Track& t = tracks_[i];
        if (!wanted[i]) {
            t.follower.stop();
            continue;
        }
        if (t.follower.active() && sameSize && t.follower.follow(previous_, pyramid)) {
            // The flow's homography, aligned with the page's pixels: exact corners, and no drift. An
            // alignment that settles well but far from the flow says the flow went astray: the pose is
            // in doubt until the page is detected again.
            if (!targets[i].picture.empty()) {
                // The quick look on the finest level first; where it does not settle close by (a fast
                // move, a smeared frame: the flow has slipped), the whole way from the coarse levels.
                auto a = alignPage(i, pyramid, t.follower.homography(), true);
                double moved = a ? farthestCorner(a->homography, t.follower.homography(), targets[i].imageSize) : -1;
                if (!a || a->correlation < kSeenCorrelation || moved > kQuickReach) {
                    a.reset();
                    if (frameNumber_ >= t.fullAlignAt) {
                        a = alignPage(i, pyramid, t.follower.homography(), false);
                        moved = a ? farthestCorner(a->homography, t.follower.homography(), targets[i].imageSize) : -1;
                        // One whose pixels do not match anywhere near (covered, glared) waits a while;
                        // one that settles, near or far, is tried again on the next frame.
                        t.fullAlignAt = !a || a->correlation < kSeenCorrelation ? frameNumber_ + kFullAlignRetryFrames : 0;
                    }
                }
                if (a && a->correlation >= kSeenCorrelation) {
                    if (moved <= kFollowReach && t.follower.rebase(a->homography, kKeepPixels)) {
                        t.unconfirmed = false;
                        // The page's own pixels put it here: no drift to undo, so no detection
                        // against drift is due (see kAnchorFrames).
                        t.anchoredAt = frameNumber_;
                        t.anchorCorners = projectCorners(a->homography, targets[i].imageSize);
                    } else if (moved > kFollowReach) {
                        t.doubtful = true;
                    }
                }
            }
            // Points thin out as the view changes: fresh ones keep the page covered.
            if (t.follower.points() < kRefreshShare * t.follower.startPoints()) t.follower.topUp(gray);
            status[i] = followedStatus(i, pyramid);
            if (t.unconfirmed) status[i] = TrackerStatus::Limited;
            t.degraded = status[i] == TrackerStatus::Limited;
        } else {
            t.follower.stop();
        }
    }
    // While nothing is followed, each frame is searched whole. While pages are followed, only a slice
    // of search runs per frame, unless a target has just been switched on: it is looked for at once.
    const bool following = std::any_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return t.follower.active(); });
    std::vector<bool> detect(targets.size(), false);
    bool newlySearched = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        detect[i] = wanted[i] && !tracks_[i].follower.active();
        newlySearched = newlySearched || (detect[i] && (i >= searchedBefore_.size() || !searchedBefore_[i]));
    }
    searchedBefore_ = wanted;
    const cv::Mat small = PageDetector::detectionImage(gray);
    fullDetection_ = !following || newlySearched;
    if (fullDetection_) {
        apply(detector_.detect(gray, small, PageDetector::wholeFrame(), detect), gray, pyramid, status, false);
    } else {
        bool fromTile = false;
        auto found = searchSlice(gray, small, wanted, fromTile);
        apply(found, gray, pyramid, status, fromTile);
    }
    CameraIntrinsics k = intrinsics_ ? *intrinsics_ : CameraIntrinsics::fromFieldOfView(gray.size(), fieldOfView_);
    const bool selfCalibrating = selfCalibrating_ && !intrinsics_;
    if (selfCalibrating) k = selfCalibration_.intrinsicsFor(gray.size(), k);
    lastIntrinsics_ = k;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        TargetView& v = views_[i];
        Track& t = tracks_[i];
        v.pose.reset();
        v.status = TrackerStatus::NoPose;
        if (status[i] == TrackerStatus::NoPose || !t.follower.active()) continue;
        // The pose comes from the steadied corners: the homography that puts the page's corners there.
        const cv::Size page = targets[i].imageSize;
        const auto raw = projectCorners(t.follower.homography(), page);
        const auto steady = t.filter.filter(raw, kFrameSeconds);
        cv::Matx33d h = t.follower.homography();
        if (steady != raw) {
            const auto outline = pageOutline(page);
            cv::Point2f from[4], to[4];
            for (std::size_t c = 0; c < 4; ++c) {
                from[c] = cv::Point2f(outline[c]);
                to[c] = cv::Point2f(steady[c]);
            }
            h = cv::Matx33d(cv::getPerspectiveTransform(from, to));
        }
        v.pose = poseFromHomography(h, page, targets[i].width, k);
        if (!v.pose) {
            t.follower.stop();
            continue;
        }
        v.status = status[i];
        // A page followed well is a view of a flat target for the focal length.
        if (selfCalibrating && v.status == TrackerStatus::Tracked) selfCalibration_.observe(t.follower.homography(), page);
    }
    previous_ = pyramid;
}

}  // namespace arbook
