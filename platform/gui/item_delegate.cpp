// Items measured and drawn by the script's side, through the peer's events.
#include "platform/gui/item_delegate.h"

#include "platform/gui/peers.h"

namespace tarvo::platform {

namespace {

// An item that is selected and focused gives 1 + 16 = 17; a disabled one gives 2 + 4 = 6, since
// both bits go together.
constexpr int32_t kSelected = 1, kGrayed = 2, kDisabled = 4, kFocused = 16;

}  // namespace

int32_t OwnerDrawState(const QStyle::State& state) {
  int32_t bits = 0;
  if (state & QStyle::State_Selected) bits |= kSelected;
  if (!(state & QStyle::State_Enabled)) bits |= kGrayed | kDisabled;
  if (state & QStyle::State_HasFocus) bits |= kFocused;
  return bits;
}

TItemDelegate::TItemDelegate(void* peer, QObject* parent)
    : QStyledItemDelegate(parent), fPeer(peer) {}

bool TItemDelegate::DrawItem(QPainter& painter, const QRect& rect, int row, int32_t state) const {
  TarvoEvent e{};
  e.Kind = teDrawItem;
  e.Key = row;
  e.Shift = state;
  e.X = rect.x();
  e.Y = rect.y();
  e.Width = rect.width();
  e.Height = rect.height();
  // Emptied first, so that an image left from an earlier item cannot pass for this one's answer.
  // The handler calls TakeImage while SendPeerEvent runs.
  fImage = QImage();
  // The order matters: when the send reports failure the peer may be gone, so fImage is not read
  // after it.
  if (!SendPeerEvent(fPeer, e) || fImage.isNull()) return false;
  painter.drawImage(rect.topLeft(), fImage);
  fImage = QImage();
  return true;
}

void TItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  if (!DrawItem(*painter, option.rect, index.row(), OwnerDrawState(option.state)))
    QStyledItemDelegate::paint(painter, option, index);
}

// The script's side answers with the item's height; the width is the view's.
QSize TItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Qt's own height goes out in the event as the proposal, and stands when the event is not
  // answered.
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  TarvoEvent e{};
  e.Kind = teMeasureItem;
  e.Key = index.row();
  e.Height = size.height();
  // A height of zero or less becomes 1.
  if (SendPeerEvent(fPeer, e)) size.setHeight(std::max(e.Height, 1));
  return size;
}

}  // namespace tarvo::platform
