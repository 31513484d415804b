/*
 * A date entry widget made of a line edit with a calendar tool button to its right. The edit's
 * text is the value: date() parses it and setDate() formats into it. The event filter rewrites a
 * parsable text when the edit loses focus. The calendar popup is created on the first button click
 * and reused; a clicked day is written back through setDate(). Constructing a box also registers
 * the accessibility factory, once per process.
 */
#include "platform/ui/DateBox.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/ui/QtText.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace fat::ui {
namespace {

// Width taken from the right for the button; the edit gets the rest. Both are clamped at 0, so a
// box narrower than 21 px gives the edit zero width rather than a negative one.
constexpr int ButtonWidth = 21;

// A 12×12 page icon: a white bordered rectangle with a dark red top strip and six dots (y 6 and 9,
// x 2, 5 and 8).
QIcon CalendarGlyph() {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 1, 11, 10);
    painter.fillRect(1, 2, 10, 3, QColor(128, 0, 0));
    for (int y = 6; y <= 9; y += 3)
        for (int x = 2; x <= 9; x += 3) painter.drawPoint(x, y);
    return QIcon(pixmap);
}

// Only year, month and day are kept; any time of day is dropped.
QDate ToQDate(TDateTime value) {
    const DateParts p = DecodeDateTime(value);
    return QDate(p.year, p.month, p.day);
}

// Assistive technology sees the box as a group holding the edit and the calendar button, named
// by the box's accessible name.
QAccessibleInterface* DateBoxAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("fat::ui::DateBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}

void InstallDateBoxAccessibility() {
    // The lambda runs in a function-local static's initializer, so the factory is installed once
    // however many boxes are built.
    static const bool installed = [] {
        QAccessible::installFactory(&DateBoxAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

DateBox::DateBox(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    edit_->setMaxLength(10);
    button_->setIcon(CalendarGlyph());
    // Without focus the button never takes focus from the edit, so clicking it does not trigger
    // the focus-out rewrite.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(QString::fromUtf8("Calendário"));
    button_->setAccessibleName(QString::fromUtf8("Abrir calendário"));
    InstallDateBoxAccessibility();
    // Focusing the box (tab order, setFocus) focuses the edit.
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    connect(button_, &QToolButton::clicked, this, &DateBox::showCalendar);
}

void DateBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    edit_->setGeometry(0, 0, std::max(width() - ButtonWidth, 0), height());
    button_->setGeometry(std::max(width() - ButtonWidth, 0), 0, ButtonWidth, height());
}

bool DateBox::isEmpty() const { return edit_->text().trimmed().isEmpty(); }

TDateTime DateBox::date() const {
    // An empty or blank text reads as 0, which setDate() turns back into an empty text. Any other
    // text goes to StrToDate, which can throw ConversionError.
    if (isEmpty()) return 0;
    return StrToDate(FromQString(edit_->text()));
}

// DateOf drops the time part; 0 or a negative value clears the edit.
void DateBox::setDate(TDateTime value) { edit_->setText(value > 0 ? ToQString(DateToStr(DateOf(value))) : QString()); }

void DateBox::clear() { edit_->clear(); }

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the box writes a date typed in another form ("5/3/26") in the short date format;
    // a text that is no date stays for the user to see (reading it raises the error).
    if (watched == edit_ && event->type() == QEvent::FocusOut && !isEmpty()) {
        try {
            setDate(date());
        } catch (const ConversionError&) {
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateBox::showCalendar() {
    // Parented to the box, so it is deleted with it.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        // As a popup it is a top-level window that closes when the user clicks outside it.
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
            setDate(EncodeDate(day.year(), day.month(), day.day()));
            calendar_->hide();
        });
    }
    // Shows today when the box is empty or its text is not a date.
    TDateTime shown = Today();
    try {
        if (!isEmpty()) shown = date();
    } catch (const ConversionError&) {
    }
    calendar_->setSelectedDate(ToQDate(shown));
    calendar_->adjustSize();
    // Places the popup's top-left corner at the box's bottom-left corner, in screen coordinates.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
}

} // namespace fat::ui
