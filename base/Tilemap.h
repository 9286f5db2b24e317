#pragma once
// A tiled background: fills its area with copies of a picture from the top left corner; the
// last column and row are cut by the control's edge. An empty picture draws nothing.

#include <QPixmap>
#include <QWidget>

class TTiledBitmap : public QWidget {
    Q_OBJECT
public:
    explicit TTiledBitmap(QWidget* Parent = nullptr);

    const QPixmap& Bitmap() const { return FBitmap; }
    // Copies Value into the control's own picture; handing the control its own picture back
    // changes nothing.
    void SetBitmap(const QPixmap& Value);
    // Loads the picture from a file (any format Qt reads, JPEG included); answers whether it
    // could be read. A file that cannot be read leaves an empty picture.
    bool LoadBitmap(const QString& FileName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FBitmap;
};
