#pragma once
// Whether the trackability rating predicts how well a page is found: varied pages (textbook pages,
// photographs, text alone, nearly blank pages, checkerboards, grids, tables, faint pages) are each
// rated by the dataset builder and run through the benchmark's conditions; the rank correlation of
// rating and share of frames found says how well the one predicts the other.

#include <string>
#include <vector>

namespace arbook {

struct RatedPage {
    std::string name;       // "textbook-3", "photo-baboon", "checkerboard-75" ...
    int rating = 0;         // the builder's 0..100
    double seen = 0, count = 0, spread = 0, distinct = 0;  // the rating's parts (TrackabilityRating)
    bool repetitionWarned = false;  // the builder warned that the page repeats itself
    double found = 0;       // share of in-view frames, over all conditions, with a pose under 15 px
};

struct RatingStudy {
    std::vector<RatedPage> pages;
    double rankCorrelation = 0;  // Spearman's, of rating against found; NaN when it cannot be taken
};

// The study's pages, photographs cropped from the pictures in `photoDir` (those missing are left
// out), each as the only page of its dataset, run over the benchmark's conditions at 640x480 for
// `frames` frames each, on `threads` threads.
RatingStudy runRatingStudy(const std::string& photoDir, int frames, int threads);

// Spearman's rank correlation of `a` and `b` (equal lengths; ties take their mean rank); NaN for
// fewer than three pairs or when either has all values equal.
double spearman(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace arbook
