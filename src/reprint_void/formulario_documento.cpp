/*
 * Creates the search row, ticket box and buttons that a document window needs, arranges them in
 * one vertical layout and returns pointers to them. The closing button is connected here, while
 * the command button is left for the calling window to connect. Events of the boxes go to the
 * dialog as event filter, and the two functions at the end classify such events: a plain Enter, or
 * a departure made by the user.
 */
#include "reprint_void/formulario_documento.h"

#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/utilidades.h"

namespace teskpos {

namespace {

// The box is a child of the dialog, which deletes it, but joins no layout. It must be hidden
// explicitly, or it would appear with its parent, over the other controls.
QLineEdit* Oculta(QDialog* ventana, const QString& nombre)
{
    auto* t = new QLineEdit(ventana);
    t->setObjectName(nombre);
    t->setVisible(false);
    return t;
}

} // namespace

// Call once per dialog, before it has a layout: the main layout is installed by its constructor,
// and Qt refuses a second one. The dialog owns the controls, so the returned pointers last no
// longer than it does.
FormularioDocumento ArmarFormularioDocumento(QDialog* ventana, const QString& textoAlterno,
                                             const QString& nombreAccion, const QString& textoAccion,
                                             const QFont& fuenteTexto)
{
    FormularioDocumento f;
    const QFont grande(QStringLiteral("MS Sans Serif"), 12);

    auto* Label1 = new QLabel(QStringLiteral("&Documento:"), ventana);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* Label2 = new QLabel(QStringLiteral("&Serie"), ventana);
    Label2->setObjectName(QStringLiteral("Label2"));
    f.txtSerie = new QLineEdit(ventana);
    f.txtSerie->setObjectName(QStringLiteral("txtSerie"));
    f.txtSerie->setFont(grande);
    f.txtSerie->setMaxLength(10);
    // Both labels lead to the series box, so Alt+D and Alt+S move the focus there, while Alt+N
    // goes to the number box.
    Label1->setBuddy(f.txtSerie);
    Label2->setBuddy(f.txtSerie);
    auto* txtnumeri = new QLabel(QStringLiteral("&Número"), ventana);
    txtnumeri->setObjectName(QStringLiteral("txtnumeri"));
    f.txtNumero = new QLineEdit(ventana);
    f.txtNumero->setObjectName(QStringLiteral("txtNumero"));
    f.txtNumero->setFont(grande);
    f.txtNumero->setMaxLength(10);
    txtnumeri->setBuddy(f.txtNumero);
    f.cmdBuscar = new QPushButton(QStringLiteral("&Buscar"), ventana);
    f.cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    f.chkAlterno = new QCheckBox(textoAlterno, ventana);
    f.chkAlterno->setObjectName(QStringLiteral("chkAlterno"));
    QFont negrita(QStringLiteral("Tahoma"), 8);
    negrita.setBold(true);
    f.chkAlterno->setFont(negrita);
    f.txtTransaccion = Oculta(ventana, QStringLiteral("txtTransaccion"));
    f.txttipo = Oculta(ventana, QStringLiteral("txttipo"));
    f.txtsupervisor = Oculta(ventana, QStringLiteral("txtsupervisor"));

    f.txtTexto = new QPlainTextEdit(ventana);
    f.txtTexto->setObjectName(QStringLiteral("txtTexto"));
    f.txtTexto->setReadOnly(true);
    f.txtTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    f.txtTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The style hint and fixed pitch ask Qt for another monospaced font when the requested family
    // is not installed; with wrapping off, the ticket's columns stay aligned.
    QFont fijo = fuenteTexto;
    fijo.setStyleHint(QFont::TypeWriter);
    fijo.setFixedPitch(true);
    f.txtTexto->setFont(fijo);
    f.txtTexto->setMinimumSize(360, 380);

    f.cmdAccion = new QPushButton(textoAccion, ventana);
    f.cmdAccion->setObjectName(nombreAccion);
    QFont fuenteAccion = f.cmdAccion->font();
    fuenteAccion.setBold(true);
    f.cmdAccion->setFont(fuenteAccion);
    f.cmdSalir = new QPushButton(QStringLiteral("&Salir"), ventana);
    f.cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    // Qt makes push buttons in a dialog auto-default, so Enter in a box would click one of them.
    // With both flags off, Enter is left to the window's event filter.
    for (QPushButton* b : {f.cmdBuscar, f.cmdAccion, f.cmdSalir}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* busqueda = new QGridLayout;
    busqueda->addWidget(Label1, 0, 0, 2, 1);
    busqueda->addWidget(Label2, 0, 1);
    busqueda->addWidget(txtnumeri, 0, 2);
    busqueda->addWidget(f.txtSerie, 1, 1);
    busqueda->addWidget(f.txtNumero, 1, 2);
    busqueda->addWidget(f.cmdBuscar, 1, 3);
    busqueda->addWidget(f.chkAlterno, 2, 1, 1, 3);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(f.cmdAccion);
    botones->addWidget(f.cmdSalir);
    auto* principal = new QVBoxLayout(ventana);
    principal->addLayout(busqueda);
    principal->addWidget(f.txtTexto, 1);
    principal->addLayout(botones);

    QWidget::setTabOrder(f.txtSerie, f.txtNumero);
    QWidget::setTabOrder(f.txtNumero, f.cmdBuscar);
    QWidget::setTabOrder(f.cmdBuscar, f.chkAlterno);
    QWidget::setTabOrder(f.chkAlterno, f.txtTexto);
    QWidget::setTabOrder(f.txtTexto, f.cmdAccion);
    QWidget::setTabOrder(f.cmdAccion, f.cmdSalir);

    FiltroTeclas::Instalar(f.txtNumero, {4});
    FiltroTeclas::Instalar(f.txtTransaccion, {4});
    for (QWidget* w : {static_cast<QWidget*>(f.txtSerie), static_cast<QWidget*>(f.txtNumero),
                       static_cast<QWidget*>(f.chkAlterno), static_cast<QWidget*>(f.txtTransaccion)})
        w->installEventFilter(ventana);
    QObject::connect(f.cmdSalir, &QPushButton::clicked, ventana, &QDialog::reject);
    return f;
}

bool EsEnter(const QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<const QKeyEvent*>(evento);
    // Enter on the keypad carries KeypadModifier, which the mask removes, so it counts as plain.
    // Shift+Enter keeps ShiftModifier after the mask and gives false.
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
           && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool SalioElUsuario(const QEvent* evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    // ShortcutFocusReason covers Alt plus a label's letter. ActiveWindowFocusReason, when another
    // window comes up, and OtherFocusReason, from a plain setFocus() in code, give false.
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(evento)->reason();
    return razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason
           || razon == Qt::ShortcutFocusReason;
}

} // namespace teskpos
