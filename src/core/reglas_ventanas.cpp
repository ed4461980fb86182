/*
 * An application-wide event filter and a proxy style apply the shared window rules, while small
 * helpers configure single buttons, labels and windows. A top-level window being shown goes from
 * the filter to AjustarAPantalla, which gathers its frame, minimum size and screen, lets
 * GeometriaEnPantalla compute the rectangle, and applies only what differs. InstalarReglasVentanas
 * does nothing until an application object exists, so it must be called after that object is
 * created.
 */
#include "core/reglas_ventanas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace teskpos {

namespace {

// The application-level filter that carries the rules.
class ReglasVentanas final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::Show:
            // An application filter sees events of every kind of QObject, so this check is what
            // makes the static_cast valid.
            if (objeto->isWidgetType()) {
                auto* w = static_cast<QWidget*>(objeto);
                if (w->isWindow())
                    AjustarAPantalla(w);
            }
            break;
        case QEvent::KeyPress:
            return EnterEnBoton(objeto, static_cast<QKeyEvent*>(evento));
        default: break;
        }
        return false;
    }

private:
    // Enter (either key, the keypad's too) on a focused push or tool button presses
    // it, as Space does; a held key presses it once.
    static bool EnterEnBoton(QObject* objeto, QKeyEvent* tecla)
    {
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return false;
        // The keypad's Enter carries KeypadModifier, so that bit is ignored; Enter with Ctrl,
        // Shift or Alt passes through untouched.
        if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* boton = qobject_cast<QAbstractButton*>(objeto);
        // Check boxes and radio buttons are QAbstractButtons too, and are left out here.
        if (!boton || (!qobject_cast<QPushButton*>(boton) && !qobject_cast<QToolButton*>(boton)))
            return false;
        if (!boton->hasFocus() || !boton->isEnabled() || !boton->isVisible())
            return false;
        if (!tecla->isAutoRepeat())
            boton->click();
        // Repeats are swallowed as well, so a held key does not go on to a dialog's default
        // button. The button is not touched after click(), whose slots may have deleted it.
        return true;
    }
};

// The program's look: the system's style, but a column header whose caption does
// not fit its column reads from its start, cut with "..." at its end (a caption
// aligned to the right would otherwise lose its first letters).
class EstiloPrograma final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                     const QWidget* control) const override
    {
        if (elemento == CE_HeaderLabel) {
            // The V2 option is tried first because a V2 option also casts to the base type, and
            // copying it as such would lose its extra fields.
            if (const auto* v2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(opcion)) {
                QStyleOptionHeaderV2 copia(*v2);
                if (AjustarRotulo(copia)) {
                    QProxyStyle::drawControl(elemento, &copia, pintor, control);
                    return;
                }
            } else if (const auto* cabecera = qstyleoption_cast<const QStyleOptionHeader*>(opcion)) {
                QStyleOptionHeader copia(*cabecera);
                if (AjustarRotulo(copia)) {
                    QProxyStyle::drawControl(elemento, &copia, pintor, control);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(elemento, opcion, pintor, control);
    }

private:
    // True when the caption was too wide and now reads from its start.
    static bool AjustarRotulo(QStyleOptionHeader& cabecera)
    {
        // With an 80 by 20 section and an icon, 60 pixels remain: a caption 60 wide is left alone,
        // one of 75 is cut.
        int ancho = cabecera.rect.width();
        if (!cabecera.icon.isNull())
            ancho -= cabecera.rect.height();  // the icon takes a square at the left
        if (cabecera.text.isEmpty() || cabecera.fontMetrics.horizontalAdvance(cabecera.text) <= ancho)
            return false;
        // An icon in a column narrower than its height makes the width negative, hence the floor
        // of zero.
        cabecera.text = cabecera.fontMetrics.elidedText(cabecera.text, Qt::ElideRight, std::max(ancho, 0));
        cabecera.textAlignment = (cabecera.textAlignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        return true;
    }
};

// Drops the Escape that reaches the window it watches (QDialog closes on it).
class FiltroSinEscape final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != parent() || evento->type() != QEvent::KeyPress)
            return false;
        // The focused control gets the key first, and Qt hands it to the window only if it was
        // ignored; returning true ends it there.
        return static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Cancel);
    }
};

bool EsVentanaAjustable(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen: return true;
    default: return false; // menus, lists that drop down, tips: Qt places them
    }
}

} // namespace

bool CargarTraduccionQt()
{
    // The static runs the load at the first call only, and a failure is remembered too.
    static const bool cargada = [] {
        auto* traductor = new QTranslator(QCoreApplication::instance());
        if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Peru), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete traductor;
            return false;
        }
        QCoreApplication::installTranslator(traductor);
        return true;
    }();
    return cargada;
}

void InstalarReglasVentanas()
{
    static ReglasVentanas* reglas = nullptr;
    // Without an application the pointer stays null, so a later call can still install the rules.
    if (reglas || !QCoreApplication::instance())
        return;
    reglas = new ReglasVentanas(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(reglas);
    // A style needs a QApplication. It is given by name so that the proxy builds its own base
    // instance, since setStyle replaces the current style object.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new EstiloPrograma(QApplication::style()->name()));
}

QPushButton* Boton(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Inside a QDialog a push button is auto-default unless told otherwise.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void SinCierrePorEscape(QWidget* ventana)
{
    static const QString kNombre = QStringLiteral("SinCierrePorEscape");
    // The object name marks the filter, so repeated calls add no second one; only direct children
    // count, so a nested window's filter is not mistaken for this one's.
    if (!ventana || ventana->findChild<QObject*>(kNombre, Qt::FindDirectChildrenOnly))
        return; // already installed
    auto* filtro = new FiltroSinEscape(ventana);
    filtro->setObjectName(kNombre);
    ventana->installEventFilter(filtro);
}

void TamanoVentana(QWidget* ventana, const QSize& diseno)
{
    ventana->resize(diseno);
    AjustarAPantalla(ventana);
}

void ReservarUnaLinea(QLabel* etiqueta, const QFont& fuente)
{
    // A font height of 16 with margin 2 and frame 1 gives 16 + 4 + 2 = 22.
    etiqueta->setMinimumHeight(QFontMetrics(fuente).height() + 2 * etiqueta->margin() + 2 * etiqueta->frameWidth());
}

void ReservarUnaLinea(QLabel* etiqueta)
{
    ReservarUnaLinea(etiqueta, etiqueta->font());
}

QRect GeometriaEnPantalla(const QRect& ventana, const QSize& minimo, const QMargins& marco, const QRect& disponible,
                          bool ubicada)
{
    const QRect util = disponible.marginsRemoved(marco);
    // The minimum is applied last and so wins over the screen: with 1016 free, a 1200 wide window
    // becomes 1016, or 1100 if that is its minimum.
    const QSize tamano = ventana.size().boundedTo(util.size()).expandedTo(minimo);
    QRect r(ventana.topLeft(), tamano);
    if (!ubicada)
        return r;
    // QRect::right() is left + width - 1, hence the + 1. With free x from 4 to 1019, a 600 wide
    // window at 700 moves to 1020 - 600 = 420. The inner max keeps clamp's bounds in order when
    // the window is wider than the area, which then starts at its left edge.
    r.moveLeft(std::clamp(r.left(), util.left(), std::max(util.left(), util.right() + 1 - tamano.width())));
    r.moveTop(std::clamp(r.top(), util.top(), std::max(util.top(), util.bottom() + 1 - tamano.height())));
    return r;
}

void AjustarAPantalla(QWidget* ventana)
{
    if (!ventana || !ventana->isWindow() || !EsVentanaAjustable(ventana))
        return;
    const QScreen* pantalla = ventana->screen();
    if (!pantalla)
        return;
    // There is no window handle before the native window is created, so a call ahead of the first
    // show uses the assumed frame; the Show event fits the window again.
    QMargins marco = ventana->windowHandle() ? ventana->windowHandle()->frameMargins() : QMargins();
    if (marco.isNull())
        marco = kMarcoSupuesto;
    const QRect actual = ventana->geometry();
    const QSize minimo = ventana->minimumSize().expandedTo(ventana->minimumSizeHint());
    const QRect nueva = GeometriaEnPantalla(actual, minimo, marco, pantalla->availableGeometry(),
                                            ventana->testAttribute(Qt::WA_Moved));
    if (nueva.size() != actual.size())
        ventana->resize(nueva.size());
    // A window without a position of its own comes back with the same corner, so move() is not
    // called and the window system still places it.
    if (nueva.topLeft() != actual.topLeft())
        ventana->move(nueva.topLeft());
}

} // namespace teskpos
