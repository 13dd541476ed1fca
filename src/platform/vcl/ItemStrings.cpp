#include "platform/vcl/ItemStrings.h"

void TItemStrings::Changed() {
  if (UpdateCount() == 0 && InsertRow) {
    // A change made by the widget's side while it catches up is taken in
    // another round.
    if (syncing_) {
      pending_ = true;
    } else {
      syncing_ = true;
      do {
        pending_ = false;
        Sync();
      } while (pending_);
      syncing_ = false;
    }
  }
  TStringList::Changed();
}

void TItemStrings::Sync() {
  {
    // Only the changed middle part reaches the widget, so that adding rows
    // one at a time stays cheap for the widget.
    size_t n = items_.size(), m = shown_.size();
    size_t front = 0;
    while (front < n && front < m && items_[front].s == shown_[front]) ++front;
    size_t back = 0;
    while (back < n - front && back < m - front && items_[n - 1 - back].s == shown_[m - 1 - back]) ++back;
    size_t oldMid = m - front - back, newMid = n - front - back;
    size_t common = std::min(oldMid, newMid);
    for (size_t i = 0; i < common; ++i) SetRow(int(front + i), items_[front + i].s);
    for (size_t i = common; i < oldMid; ++i) RemoveRow(int(front + common));
    for (size_t i = common; i < newMid; ++i) InsertRow(int(front + i), items_[front + i].s);
    shown_.resize(n);
    for (size_t i = front; i < n - back; ++i) shown_[i] = items_[i].s;
    if (back) for (size_t i = 0; i < back; ++i) shown_[n - 1 - i] = items_[n - 1 - i].s;
    if (AfterSync) AfterSync();
  }
}
