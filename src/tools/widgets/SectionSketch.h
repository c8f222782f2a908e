#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

// A section drawn with its dimension letters, scaled to the widget and drawn with thin
// cosmetic lines, so it stays sharp at any size and screen density. The dimension whose
// box has the focus is drawn in the accent colour.
class SectionSketch : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        HotRolledH, // H section with root fillets: H, b, tw, t
        IBeam,      // I section with sloped inner flange faces: H, b, tw, t
        C,          // lipped channel with rounded bends: H, b, C, T
        Z,          // lipped Z: H, b, C, T
        Tapered,    // tapered member: elevation with h1, h2, L and its section with b, t1, t2
        Round,      // round bar or pipe: D
        Angle,      // angle: legs A and B, thickness d
    };

    explicit SectionSketch(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // `key` is the formula variable of a box (h, b, tw, t, c, h1 …); case is ignored.
    void setHighlight(const QString& key);
    QString highlight() const { return m_highlight; }
    // The variables the drawing dimensions, in drawing order.
    QStringList keys() const;
    // Lights the dimension `key` while `box` has the focus.
    void follow(QWidget* box, const QString& key);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind m_kind;
    QString m_highlight;
    QHash<QObject*, QString> m_followed;
};
