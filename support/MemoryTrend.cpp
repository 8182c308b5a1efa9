#include "support/MemoryTrend.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// One least-squares line: a level per kind, the slope and, with stepBefore
// above 0, a step for the matches from stepBefore on.
struct LineFit {
    bool solved = false;
    std::vector<double> coefficients; // the kinds' levels, the slope, the step
    double slopeVariance = 0.0;       // for readings of unit noise
    double squaredResiduals = 0.0;
    std::vector<double> residuals; // KiB, one per reading
};

// Inverts the symmetric matrix in place (Gauss-Jordan with the largest
// pivot); false when it is singular, i.e. the readings cannot tell the
// coefficients apart (a step where every kind has readings on one side only
// is the slope again).
bool invert(std::vector<std::vector<double>>& matrix)
{
    const std::size_t size = matrix.size();
    std::vector<std::vector<double>> inverse(size, std::vector<double>(size, 0.0));
    double largest = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        inverse[i][i] = 1.0;
        largest = std::max(largest, std::fabs(matrix[i][i]));
    }
    for (std::size_t column = 0; column < size; ++column) {
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < size; ++row) {
            if (std::fabs(matrix[row][column]) > std::fabs(matrix[pivot][column]))
                pivot = row;
        }
        if (std::fabs(matrix[pivot][column]) <= 1e-9 * largest)
            return false;
        std::swap(matrix[pivot], matrix[column]);
        std::swap(inverse[pivot], inverse[column]);
        const double scale = 1.0 / matrix[column][column];
        for (std::size_t k = 0; k < size; ++k) {
            matrix[column][k] *= scale;
            inverse[column][k] *= scale;
        }
        for (std::size_t row = 0; row < size; ++row) {
            const double factor = matrix[row][column];
            if (row == column || factor == 0.0)
                continue;
            for (std::size_t k = 0; k < size; ++k) {
                matrix[row][k] -= factor * matrix[column][k];
                inverse[row][k] -= factor * inverse[column][k];
            }
        }
    }
    matrix = inverse;
    return true;
}

std::vector<double> designRow(const MemoryReading& reading, int kindCount, int stepBefore)
{
    std::vector<double> row(std::size_t(kindCount) + 1, 0.0);
    row[std::size_t(reading.kind)] = 1.0;
    row[std::size_t(kindCount)] = reading.number;
    if (stepBefore > 0)
        row.push_back(reading.number >= stepBefore ? 1.0 : 0.0);
    return row;
}

LineFit fitLine(const std::vector<MemoryReading>& readings, int kindCount, int stepBefore)
{
    const std::size_t count = std::size_t(kindCount) + 1 + (stepBefore > 0 ? 1 : 0);
    std::vector<std::vector<double>> normal(count, std::vector<double>(count, 0.0));
    std::vector<double> moments(count, 0.0);
    for (const MemoryReading& reading : readings) {
        const std::vector<double> row = designRow(reading, kindCount, stepBefore);
        for (std::size_t i = 0; i < count; ++i) {
            moments[i] += row[i] * reading.kib;
            for (std::size_t k = 0; k < count; ++k)
                normal[i][k] += row[i] * row[k];
        }
    }
    LineFit fit;
    if (!invert(normal))
        return fit;
    fit.solved = true;
    fit.coefficients.assign(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < count; ++k)
            fit.coefficients[i] += normal[i][k] * moments[k];
    }
    fit.slopeVariance = normal[std::size_t(kindCount)][std::size_t(kindCount)];
    for (const MemoryReading& reading : readings) {
        const std::vector<double> row = designRow(reading, kindCount, stepBefore);
        double predicted = 0.0;
        for (std::size_t i = 0; i < count; ++i)
            predicted += row[i] * fit.coefficients[i];
        fit.residuals.push_back(reading.kib - predicted);
        fit.squaredResiduals += (reading.kib - predicted) * (reading.kib - predicted);
    }
    return fit;
}

// Each kind's own slope once the step is taken out of its readings.
KindTrend kindTrend(const std::vector<MemoryReading>& readings, int kind, int stepBefore, double step)
{
    double sumX = 0.0;
    double sumY = 0.0;
    KindTrend trend;
    for (const MemoryReading& reading : readings) {
        if (reading.kind != kind)
            continue;
        trend.readings += 1;
        sumX += reading.number;
        sumY += reading.kib - (stepBefore > 0 && reading.number >= stepBefore ? step : 0.0);
    }
    if (trend.readings < 2)
        return trend;
    const double meanX = sumX / trend.readings;
    const double meanY = sumY / trend.readings;
    double sxx = 0.0;
    double sxy = 0.0;
    for (const MemoryReading& reading : readings) {
        if (reading.kind != kind)
            continue;
        const double y = reading.kib - (stepBefore > 0 && reading.number >= stepBefore ? step : 0.0);
        sxx += (reading.number - meanX) * (reading.number - meanX);
        sxy += (reading.number - meanX) * (y - meanY);
    }
    trend.slope = sxy / sxx;
    trend.slopeSpread = 1.0 / std::sqrt(sxx);
    return trend;
}

// The line through every reading given, with its step placed where it fits
// best, and how far each reading lies off it.
MemoryTrend fitLineWithStep(const std::vector<MemoryReading>& readings, int kindCount, std::vector<double>& residuals)
{
    MemoryTrend trend;
    LineFit best = fitLine(readings, kindCount, 0);
    if (!best.solved || readings.size() <= best.coefficients.size())
        return trend;
    int lastNumber = 0;
    for (const MemoryReading& reading : readings)
        lastNumber = std::max(lastNumber, reading.number);
    for (int stepBefore = 2; stepBefore <= lastNumber; ++stepBefore) {
        const LineFit stepped = fitLine(readings, kindCount, stepBefore);
        if (stepped.solved && readings.size() > stepped.coefficients.size() &&
            stepped.squaredResiduals < best.squaredResiduals) {
            best = stepped;
            trend.stepBefore = stepBefore;
        }
    }
    trend.fitted = true;
    trend.slope = best.coefficients[std::size_t(kindCount)];
    trend.slopeSpread = std::sqrt(best.slopeVariance);
    trend.step = trend.stepBefore > 0 ? best.coefficients.back() : 0.0;
    const std::size_t freedom = readings.size() - best.coefficients.size();
    trend.residualSpread = std::sqrt(best.squaredResiduals / double(freedom));
    for (int kind = 0; kind < kindCount; ++kind)
        trend.kinds.push_back(kindTrend(readings, kind, trend.stepBefore, trend.step));
    residuals = best.residuals;
    return trend;
}

// The middle of one kind's readings; of two, the higher one.
double kindMedian(const std::vector<MemoryReading>& readings, int kind)
{
    std::vector<double> values;
    for (const MemoryReading& reading : readings) {
        if (reading.kind == kind)
            values.push_back(reading.kib);
    }
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The readings without those that lie more than setAsideBeyondKib from the
// middle of their kind's, when they are a quarter of them at most; their
// numbers go to setAside. More than that are a step, not a few odd readings.
std::vector<MemoryReading> withoutOddReadings(const std::vector<MemoryReading>& readings, double setAsideBeyondKib,
                                              std::vector<int>& setAside)
{
    std::vector<MemoryReading> kept;
    std::vector<int> odd;
    for (const MemoryReading& reading : readings) {
        if (std::fabs(reading.kib - kindMedian(readings, reading.kind)) > setAsideBeyondKib)
            odd.push_back(reading.number);
        else
            kept.push_back(reading);
    }
    if (4 * odd.size() > readings.size())
        return readings;
    setAside = odd;
    return kept;
}

} // namespace

MemoryTrend fitMemoryTrend(const std::vector<MemoryReading>& readings, int kindCount, double setAsideBeyondKib)
{
    std::vector<int> setAside;
    std::vector<MemoryReading> kept = withoutOddReadings(readings, setAsideBeyondKib, setAside);
    // Where the process also settled once, the odd readings are too many to
    // tell from the middle of their kind's; once the step is fitted they lie
    // far off the line, and are set aside one at a time, farthest first.
    for (;;) {
        std::vector<double> residuals;
        MemoryTrend trend = fitLineWithStep(kept, kindCount, residuals);
        trend.setAside = setAside;
        if (!trend.fitted)
            return trend;
        const auto farthest = std::max_element(residuals.begin(), residuals.end(),
                                               [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        if (std::fabs(*farthest) <= setAsideBeyondKib || 4 * (setAside.size() + 1) > readings.size())
            return trend;
        const std::size_t index = std::size_t(farthest - residuals.begin());
        setAside.push_back(kept[index].number);
        kept.erase(kept.begin() + std::ptrdiff_t(index));
    }
}
