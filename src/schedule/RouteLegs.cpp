/*
 * Computes route edits on a copy of the legs, asking for distances only around the places an edit
 * touches. Each edit copies the legs into an Edit, rearranges them, then lets a Miles helper
 * request distances by index, so the list needs its final order before the first request. The
 * helper writes into that same Edit, and finish() hands it back, with the original legs restored
 * if a request failed. Rows given by callers count from 1, indexes inside from 0.
 */
#include "schedule/RouteLegs.h"

namespace RouteLegs {

namespace {

// Runs the distance requests of one edit and remembers the first that failed.
class Miles
{
public:
    Miles(Edit& edit, const Distance& distance) : m_edit(edit), m_distance(distance) {}

    // Leg i (0-based) gets GetDistance(place of leg `from`, place of leg `to`).
    void set(int i, int from, int to)
    {
        QList<RouteLeg>& legs = m_edit.legs;
        // After one failure the later requests are skipped, so failedFrom and failedTo keep naming
        // the first pair that was refused.
        if (!m_edit.ok)
            return;
        const int miles = m_distance(legs[from].cityState, legs[to].cityState);
        if (miles < 0) {
            m_edit.ok = false;
            m_edit.failedFrom = legs[from].cityState;
            m_edit.failedTo = legs[to].cityState;
            return;
        }
        legs[i].miles = miles;
    }
    // Leg i's miles from the leg before it, 0 for the first leg.
    void fromPrevious(int i)
    {
        if (i == 0)
            m_edit.legs[0].miles = 0;
        else
            set(i, i - 1, i);
    }

private:
    Edit& m_edit;
    const Distance& m_distance;
};

// A failed edit may already hold reordered legs and some new miles, so the whole list is replaced
// by the original, while ok and the failed places stay for the caller.
Edit finish(Edit edit, const QList<RouteLeg>& original)
{
    if (!edit.ok)
        edit.legs = original;
    return edit;
}

} // namespace

std::optional<int> readRow(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

Edit placeLeg(const QList<RouteLeg>& legs, int fromRow, int toRow, const RouteLeg& leg, const Distance& distance)
{
    Edit edit;
    edit.legs = legs;
    Miles miles(edit, distance);
    // The leg that followed the moved leg, marked so that it can be found after the insert.
    const qsizetype follower = fromRow >= 1 && fromRow < legs.size() ? fromRow : -1;   // 0-based, before removal
    qsizetype followerAt = -1;
    // With A B C D E and B moved from row 2 to row 4, the follower C stands at index 2 and drops
    // to 1 on removal. B then goes in at index 3, giving A C D B E, and B, E and C get new miles.
    if (fromRow >= 1 && fromRow <= legs.size()) {
        edit.legs.removeAt(fromRow - 1);
        if (follower >= 0)
            followerAt = follower - 1;   // it moved up one place
    }
    RouteLeg placed = leg;
    placed.miles = 0;
    int at;   // 0-based place of the placed leg
    if (toRow > edit.legs.size()) {
        edit.legs.append(placed);
        at = int(edit.legs.size()) - 1;
    } else {
        at = toRow - 1;
        edit.legs.insert(at, placed);
        // An insert at or before the follower pushes it down one place.
        if (followerAt >= at)
            ++followerAt;
    }
    miles.fromPrevious(at);
    if (at + 1 < edit.legs.size())
        miles.set(at + 1, at, at + 1);
    // A follower right after the placed leg was covered by the request above, as when a leg goes
    // back to its own row.
    if (followerAt >= 0 && followerAt != at + 1)
        miles.fromPrevious(int(followerAt));
    renumber(edit.legs);
    return finish(edit, legs);
}

Edit changeLeg(const QList<RouteLeg>& legs, int row, const RouteLeg& leg, const Distance& distance)
{
    Edit edit;
    edit.legs = legs;
    if (row < 1 || row > legs.size())
        return edit;
    Miles miles(edit, distance);
    const int i = row - 1;
    RouteLeg changed = leg;
    changed.row = legs[i].row;
    edit.legs[i] = changed;
    // The changed place is asked first, then the place before it: it is the one to check.
    if (i == 0)
        edit.legs[0].miles = 0;
    else
        miles.set(i, i, i - 1);
    if (i + 1 < edit.legs.size())
        miles.set(i + 1, i, i + 1);
    return finish(edit, legs);
}

Edit appendLeg(const QList<RouteLeg>& legs, const RouteLeg& leg, const Distance& distance)
{
    Edit edit;
    edit.legs = legs;
    Miles miles(edit, distance);
    RouteLeg added = leg;
    added.row = int(legs.size()) + 1;
    added.miles = 0;
    edit.legs.append(added);
    const int i = int(edit.legs.size()) - 1;
    // The first leg of an empty route has nothing before it and keeps 0 miles.
    if (i > 0)
        miles.set(i, i, i - 1);
    return finish(edit, legs);
}

namespace {

// Leaves tourId, busId and row in their slots, so a move needs no renumbering.
void swapPlaces(RouteLeg& a, RouteLeg& b)
{
    std::swap(a.cityState, b.cityState);
    std::swap(a.startDate, b.startDate);
    std::swap(a.endDate, b.endDate);
    std::swap(a.miles, b.miles);
}

} // namespace

Edit moveDown(const QList<RouteLeg>& legs, int row, const Distance& distance)
{
    Edit edit;
    edit.legs = legs;
    const int r = row - 1;
    if (r < 0 || r + 1 >= legs.size())
        return edit;
    Miles miles(edit, distance);
    swapPlaces(edit.legs[r], edit.legs[r + 1]);
    // Up to three legs now have a new neighbour before them: A B C D with row 2 moved down becomes
    // A C B D, so C, B and D are measured again.
    miles.fromPrevious(r);
    miles.set(r + 1, r + 1, r);
    if (r + 2 < edit.legs.size())
        miles.set(r + 2, r + 2, r + 1);
    return finish(edit, legs);
}

Edit moveUp(const QList<RouteLeg>& legs, int row, const Distance& distance)
{
    Edit edit;
    edit.legs = legs;
    const int r = row - 1;
    if (r < 1 || r >= legs.size())
        return edit;
    Miles miles(edit, distance);
    swapPlaces(edit.legs[r - 1], edit.legs[r]);
    miles.fromPrevious(r - 1);
    miles.set(r, r - 1, r);
    if (r + 1 < edit.legs.size())
        miles.set(r + 1, r + 1, r);
    return finish(edit, legs);
}

Edit removeLeg(const QList<RouteLeg>& legs, int row, const Distance& distance)
{
    Edit edit;
    edit.legs = legs;
    if (row < 1 || row > legs.size())
        return edit;
    Miles miles(edit, distance);
    const int i = row - 1;
    edit.legs.removeAt(i);
    // A B C without B measures C against A. Removing the last leg closes no gap and asks for
    // nothing.
    if (i == 0 && !edit.legs.isEmpty())
        edit.legs[0].miles = 0;
    else if (i > 0 && i < edit.legs.size())
        miles.set(i, i, i - 1);
    renumber(edit.legs);
    return finish(edit, legs);
}

int total(const QList<RouteLeg>& legs)
{
    int sum = 0;
    for (const RouteLeg& leg : legs)
        sum += leg.miles;
    return sum;
}

void renumber(QList<RouteLeg>& legs)
{
    for (qsizetype i = 0; i < legs.size(); ++i)
        legs[i].row = int(i) + 1;
}

} // namespace RouteLegs
