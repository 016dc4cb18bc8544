// Owner-drawn items of list and combo boxes: the script's side measures each item and draws it
// into an image, which the delegate paints in the item's place.
#pragma once

#include <QImage>
#include <QModelIndex>
#include <QPainter>
#include <QSize>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

namespace tarvo::platform {

class TItemDelegate final : public QStyledItemDelegate {
 public:
  // [peer] is the peer whose events ask for the items.
  TItemDelegate(void* peer, QObject* parent);

  // The image of the item being drawn; given while the teDrawItem it asked for is handled.
  void TakeImage(QImage image) { fImage = std::move(image); }
  // Draws item [row] in [rect] with the states [state] (the bits of the script's
  // TOwnerDrawState). False when nothing came back, or the peer went while it drew.
  bool DrawItem(QPainter& painter, const QRect& rect, int row, int32_t state) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void* fPeer;
  mutable QImage fImage;
};

// The item states of a view's item as the script knows them: odSelected, odDisabled and
// odGrayed, odFocused.
int32_t OwnerDrawState(const QStyle::State& state);

}  // namespace tarvo::platform
