#include "SymbolIcon.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QXmlStreamReader>

namespace tarvelin::app {

namespace {

// Reads numbers and command letters of SVG path data one at a time.
class PathTokens {
public:
    explicit PathTokens(const QString& data) : data_(data) {}

    bool atEnd() {
        skipSeparators();
        return pos_ >= data_.size();
    }
    // The next token is a command letter (not a number).
    bool atCommand() {
        skipSeparators();
        return pos_ < data_.size() && data_[pos_].isLetter() && data_[pos_] != u'e' && data_[pos_] != u'E';
    }
    QChar command() { return data_[pos_++]; }
    bool number(double& out) {
        skipSeparators();
        qsizetype end = pos_;
        if (end < data_.size() && (data_[end] == u'-' || data_[end] == u'+')) {
            ++end;
        }
        bool dot = false;
        bool digits = false;
        while (end < data_.size()) {
            const QChar c = data_[end];
            if (c.isDigit()) {
                digits = true;
            } else if (c == u'.' && !dot) {
                dot = true;
            } else if ((c == u'e' || c == u'E') && digits) {
                ++end;
                if (end < data_.size() && (data_[end] == u'-' || data_[end] == u'+')) {
                    ++end;
                }
                continue;
            } else {
                break;
            }
            ++end;
        }
        bool ok = false;
        out = data_.mid(pos_, end - pos_).toDouble(&ok);
        if (ok) {
            pos_ = end;
        }
        return ok;
    }

private:
    void skipSeparators() {
        while (pos_ < data_.size() && (data_[pos_].isSpace() || data_[pos_] == u',')) {
            ++pos_;
        }
    }

    const QString& data_;
    qsizetype pos_ = 0;
};

Qt::PenCapStyle capStyle(QStringView name) {
    if (name == u"round") {
        return Qt::RoundCap;
    }
    return name == u"square" ? Qt::SquareCap : Qt::FlatCap;
}

Qt::PenJoinStyle joinStyle(QStringView name) {
    if (name == u"round") {
        return Qt::RoundJoin;
    }
    return name == u"bevel" ? Qt::BevelJoin : Qt::MiterJoin;
}

// Paint attributes inherit from the enclosing elements as in SVG (only the ones we use).
struct Style {
    bool fill = true;
    bool stroke = false;
    double strokeWidth = 1.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
};

Style styleOf(const QXmlStreamAttributes& attributes, Style style) {
    if (attributes.hasAttribute(QLatin1String("fill"))) {
        style.fill = attributes.value(QLatin1String("fill")) != u"none";
    }
    if (attributes.hasAttribute(QLatin1String("stroke"))) {
        style.stroke = attributes.value(QLatin1String("stroke")) != u"none";
    }
    if (attributes.hasAttribute(QLatin1String("stroke-width"))) {
        style.strokeWidth = attributes.value(QLatin1String("stroke-width")).toDouble();
    }
    if (attributes.hasAttribute(QLatin1String("stroke-linecap"))) {
        style.cap = capStyle(attributes.value(QLatin1String("stroke-linecap")));
    }
    if (attributes.hasAttribute(QLatin1String("stroke-linejoin"))) {
        style.join = joinStyle(attributes.value(QLatin1String("stroke-linejoin")));
    }
    return style;
}

}  // namespace

QPainterPath svgPathData(const QString& data) {
    QPainterPath path;
    PathTokens tokens(data);
    QChar command;
    QPointF current;
    QPointF start;
    QPointF lastControl;  // reflected by S and T
    QChar lastCommand;
    while (!tokens.atEnd()) {
        if (tokens.atCommand()) {
            command = tokens.command();
        } else if (command.isNull()) {
            break;
        }
        const bool relative = command.isLower();
        const QPointF base = relative ? current : QPointF();
        const QChar upper = command.toUpper();
        double v[6];
        const auto read = [&](int count) {
            for (int i = 0; i < count; ++i) {
                if (!tokens.number(v[i])) {
                    return false;
                }
            }
            return true;
        };
        if (upper == u'Z') {
            path.closeSubpath();
            current = start;
            lastCommand = upper;
            command = QChar();  // numbers may not follow Z without a command
            continue;
        }
        if (upper == u'M' || upper == u'L' || upper == u'T') {
            if (!read(2)) {
                break;
            }
            const QPointF p = base + QPointF(v[0], v[1]);
            if (upper == u'M') {
                path.moveTo(p);
                start = p;
                command = relative ? QChar(u'l') : QChar(u'L');  // further pairs are lines
            } else if (upper == u'L') {
                path.lineTo(p);
            } else {
                const QPointF control =
                    (lastCommand == u'Q' || lastCommand == u'T') ? 2 * current - lastControl : current;
                path.quadTo(control, p);
                lastControl = control;
            }
            current = p;
        } else if (upper == u'H' || upper == u'V') {
            if (!read(1)) {
                break;
            }
            current =
                upper == u'H' ? QPointF(base.x() + v[0], current.y()) : QPointF(current.x(), base.y() + v[0]);
            path.lineTo(current);
        } else if (upper == u'C') {
            if (!read(6)) {
                break;
            }
            lastControl = base + QPointF(v[2], v[3]);
            current = base + QPointF(v[4], v[5]);
            path.cubicTo(base + QPointF(v[0], v[1]), lastControl, current);
        } else if (upper == u'S') {
            if (!read(4)) {
                break;
            }
            const QPointF first =
                (lastCommand == u'C' || lastCommand == u'S') ? 2 * current - lastControl : current;
            lastControl = base + QPointF(v[0], v[1]);
            current = base + QPointF(v[2], v[3]);
            path.cubicTo(first, lastControl, current);
        } else if (upper == u'Q') {
            if (!read(4)) {
                break;
            }
            lastControl = base + QPointF(v[0], v[1]);
            current = base + QPointF(v[2], v[3]);
            path.quadTo(lastControl, current);
        } else {
            break;  // arcs and anything else are not part of our subset
        }
        lastCommand = upper;
    }
    return path;
}

SymbolIcon::Symbol SymbolIcon::parse(const QByteArray& svg) {
    Symbol symbol;
    QXmlStreamReader xml(svg);
    QList<Style> styles{Style{}};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            styles.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const Style style = styleOf(attributes, styles.last());
        styles.append(style);
        const auto name = xml.name();
        QPainterPath path;
        if (name == u"svg") {
            const auto box = attributes.value(QLatin1String("viewBox")).split(u' ', Qt::SkipEmptyParts);
            if (box.size() == 4) {
                symbol.viewBox =
                    QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
            }
            continue;
        }
        if (name == u"path") {
            path = svgPathData(attributes.value(QLatin1String("d")).toString());
        } else if (name == u"circle") {
            const double r = attributes.value(QLatin1String("r")).toDouble();
            path.addEllipse(QPointF(attributes.value(QLatin1String("cx")).toDouble(),
                                    attributes.value(QLatin1String("cy")).toDouble()),
                            r, r);
        } else {
            continue;
        }
        if (!path.isEmpty() && (style.fill || style.stroke)) {
            symbol.shapes.append(
                Shape{path, style.fill, style.stroke ? style.strokeWidth : 0.0, style.cap, style.join});
        }
    }
    if (xml.hasError()) {
        return {};
    }
    if (symbol.viewBox.isEmpty()) {
        symbol.viewBox = QRectF(0, 0, 24, 24);
    }
    return symbol;
}

SymbolIcon::SymbolIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

void SymbolIcon::setName(const QString& name) {
    if (name == name_) {
        return;
    }
    name_ = name;
    // Symbols are read once per process; items are made and set on the GUI thread only.
    static QHash<QString, Symbol> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        QFile file(QStringLiteral(":/Tarvelin/icons/") + name + QStringLiteral(".svg"));
        found = cache.insert(name, file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : Symbol{});
    }
    viewBox_ = found->viewBox;
    shapes_ = found->shapes;
    update();
    Q_EMIT nameChanged();
}

void SymbolIcon::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
    Q_EMIT colorChanged();
}

void SymbolIcon::paint(QPainter* painter) {
    if (shapes_.isEmpty() || width() <= 0 || height() <= 0) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // Fit the view box into the item, centred, keeping its aspect.
    const double scale = std::min(width() / viewBox_.width(), height() / viewBox_.height());
    painter->translate((width() - viewBox_.width() * scale) / 2, (height() - viewBox_.height() * scale) / 2);
    painter->scale(scale, scale);
    painter->translate(-viewBox_.topLeft());
    for (const Shape& shape : shapes_) {
        painter->setBrush(shape.filled ? QBrush(color_) : QBrush(Qt::NoBrush));
        if (shape.strokeWidth > 0) {
            painter->setPen(QPen(color_, shape.strokeWidth, Qt::SolidLine, shape.cap, shape.join));
        } else {
            painter->setPen(Qt::NoPen);
        }
        painter->drawPath(shape.path);
    }
}

}  // namespace tarvelin::app
