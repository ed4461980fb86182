/*
 * Shows the program's message, Yes/No and input boxes with Qt widgets, and keeps the pointer that
 * decides which implementation answers. Callers go through Dialogos(), which returns the installed
 * port or a built-in DialogosQt. The Qt methods build a modal box over the active window, wait for
 * the user and return the answer.
 */
#include "core/dialogos.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace teskpos {

namespace {
// Not owned here; null means that the Qt implementation answers.
IDialogos* gDialogos = nullptr;

QString TituloOPrograma(const QString& titulo)
{
    return titulo.isEmpty() ? QCoreApplication::applicationName() : titulo;
}

QMessageBox::Icon IconoQt(IconoMensaje icono)
{
    switch (icono) {
    case IconoMensaje::Informacion: return QMessageBox::Information;
    case IconoMensaje::Exclamacion: return QMessageBox::Warning;
    case IconoMensaje::Critico: return QMessageBox::Critical;
    case IconoMensaje::Pregunta: return QMessageBox::Question;
    case IconoMensaje::Ninguno: break;
    }
    return QMessageBox::NoIcon;
}

QWidget* VentanaActiva()
{
    return QApplication::activeWindow();
}
} // namespace

IDialogos& Dialogos()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static DialogosQt qt;
    return gDialogos ? *gDialogos : qt;
}

void EstablecerDialogos(IDialogos* dialogos)
{
    gDialogos = dialogos;
}

void DialogosQt::Mensaje(const QString& texto, IconoMensaje icono, const QString& titulo)
{
    QMessageBox caja(IconoQt(icono), TituloOPrograma(titulo), texto, QMessageBox::Ok, VentanaActiva());
    caja.exec();
}

bool DialogosQt::PreguntaSiNo(const QString& texto, const QString& titulo, IconoMensaje icono,
                              RespuestaDefecto defecto)
{
    QMessageBox caja(IconoQt(icono), TituloOPrograma(titulo), texto,
                     QMessageBox::Yes | QMessageBox::No, VentanaActiva());
    caja.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    caja.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    caja.setDefaultButton(defecto == RespuestaDefecto::No ? QMessageBox::No : QMessageBox::Yes);
    // Escape or closing the box counts as No, even when Yes is the default button.
    caja.setEscapeButton(QMessageBox::No);
    return caja.exec() == QMessageBox::Yes;
}

std::optional<QString> DialogosQt::Entrada(const QString& texto, const QString& titulo,
                                           const QString& valorInicial)
{
    bool aceptado = false;
    QString valor = QInputDialog::getText(VentanaActiva(), TituloOPrograma(titulo), texto,
                                          QLineEdit::Normal, valorInicial, &aceptado);
    // The flag tells a cancelled box from an accepted empty text, which is a valid answer.
    if (!aceptado)
        return std::nullopt;
    return valor;
}

} // namespace teskpos
