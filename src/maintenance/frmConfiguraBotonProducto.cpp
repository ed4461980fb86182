/*
 * Lets the user bind products to the keys of a 24-button grid. A click on a key stores its number
 * in iTeclaSeleccionada_ and loads its product; the lookup replaces only the product held in the
 * fields; saving writes code and description for the chosen key and repaints its button. Removing
 * a product is a save with an empty code. The pending product lives in txtCodigoProducto_,
 * txtNombreProducto_ and descripcionElegida_, which have to change together.
 */
#include "maintenance/frmConfiguraBotonProducto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/reglas_ventanas.h"
#include "maintenance/mantenimiento.h"
#include "maintenance/teclado.h"
#include "sales/comun/frmBusquedaArticulos.h"

namespace teskpos {

namespace {

void MostrarError(const std::exception& error)
{
    MsgInfo(QString::fromUtf8(error.what()));
}

// The parent owns the field. The name is read as Latin-1, so it should stay plain ASCII like the
// ones passed below.
QLineEdit* CampoLectura(QWidget* padre, const char* nombre)
{
    auto* campo = new QLineEdit(padre);
    campo->setObjectName(QString::fromLatin1(nombre));
    CampoSoloLectura(campo);
    return campo;
}

} // namespace

frmConfiguraBotonProducto::frmConfiguraBotonProducto(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfiguraBotonProducto"));
    setWindowTitle(QStringLiteral("Configurar Botones y Productos"));
    SinCierrePorEscape(this); // its own buttons or its close box close it

    auto* teclas = new QGridLayout;
    QFont fuente(QStringLiteral("Courier New"), 8);
    fuente.setBold(true);
    // Keys count from 1, so element 0 of cmdTecla_ stays null and the array needs one place more
    // than there are keys.
    for (int i = 1; i <= kTeclasProducto; ++i) {
        auto* boton = new QPushButton(TituloDisenoTecla(i), this);
        boton->setObjectName(QStringLiteral("cmdTecla_%1").arg(i));
        boton->setFont(fuente);
        // Without this, Enter in the dialog could press a key button, since buttons in a QDialog
        // are auto-default.
        boton->setAutoDefault(false);
        boton->setFixedSize(110, 60);
        cmdTecla_[static_cast<size_t>(i)] = boton;
        // Six keys to a row, counted from zero: key 8 gives 7 / 6 = 1 and 7 % 6 = 1, the second
        // row and second column; key 24 gives row 3, column 5.
        teclas->addWidget(boton, (i - 1) / 6, (i - 1) % 6);
        // The number is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(boton, &QPushButton::clicked, this, [this, i] { cmdTecla_Click(i); });
    }

    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("Frame1"));
    txtBoton_ = CampoLectura(marco, "txtBoton");
    txtTecla_ = CampoLectura(marco, "txtTecla");
    txtNombreProducto_ = CampoLectura(marco, "txtNombreProducto");
    txtCodigoProducto_ = new QLineEdit(marco);
    txtCodigoProducto_->setObjectName(QStringLiteral("txtCodigoProducto"));
    // Never shown: it carries the product code from the key click or the lookup to
    // cmdGrabar_Click.
    txtCodigoProducto_->setVisible(false);
    auto* txtBuscaProductos = new QPushButton(QStringLiteral("..."), marco);
    txtBuscaProductos->setObjectName(QStringLiteral("txtBuscaProductos"));
    txtBuscaProductos->setAutoDefault(false);
    connect(txtBuscaProductos, &QPushButton::clicked, this, &frmConfiguraBotonProducto::txtBuscaProductos_Click);
    auto* rejilla = new QGridLayout(marco);
    rejilla->addWidget(new QLabel(QStringLiteral("Botón:"), marco), 0, 0);
    rejilla->addWidget(txtBoton_, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Tecla:"), marco), 0, 2);
    rejilla->addWidget(txtTecla_, 0, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("Producto:"), marco), 1, 0);
    rejilla->addWidget(txtNombreProducto_, 1, 1, 1, 3);
    rejilla->addWidget(txtBuscaProductos, 1, 4);

    auto* cmdGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    cmdGrabar->setObjectName(QStringLiteral("cmdGrabar"));
    auto* cmdEliminar = new QPushButton(QStringLiteral("Quitar Producto"), this);
    cmdEliminar->setObjectName(QStringLiteral("cmdEliminar"));
    auto* cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    for (QPushButton* b : {cmdGrabar, cmdEliminar, cmdSalir})
        b->setAutoDefault(false);
    connect(cmdGrabar, &QPushButton::clicked, this, &frmConfiguraBotonProducto::cmdGrabar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmConfiguraBotonProducto::cmdEliminar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::close);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdGrabar);
    botones->addWidget(cmdEliminar);
    botones->addWidget(cmdSalir);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(teclas);
    principal->addWidget(marco);
    principal->addLayout(botones);
}

void frmConfiguraBotonProducto::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A window can be shown more than once, for example after being hidden; the guard keeps the
    // load to the first time so that later shows do not repeat it.
    if (cargado_)
        return;
    cargado_ = true;
    Form_Load();
}

void frmConfiguraBotonProducto::MarcarTecla(int tecla, const QString& titulo, const QColor& color)
{
    // The number is not checked here: callers must pass 1 to 24, as 0 is a null button and a
    // larger one lies outside the array.
    QPushButton* boton = cmdTecla_[static_cast<size_t>(tecla)];
    boton->setText(titulo);
    QPalette paleta = boton->palette();
    paleta.setColor(QPalette::Button, color);
    boton->setPalette(paleta);
    // Asks Qt to paint the background from the palette, so that the colour shows around what the
    // style draws.
    boton->setAutoFillBackground(true);
}

void frmConfiguraBotonProducto::Form_Load()
{
    CursorEspera espera;
    try {
        iTeclaSeleccionada_ = 0;
        const std::optional<std::map<int, QString>> asignadas = LeerTeclasAsignadas();
        // Without an answer the buttons keep the captions from the constructor. The loop below
        // also touches only the keys in the map, so the others keep theirs.
        if (!asignadas)
            return;
        for (const auto& [tecla, titulo] : *asignadas)
            MarcarTecla(tecla, titulo, kColorTeclaAsignada);
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmConfiguraBotonProducto::cmdTecla_Click(int Index)
{
    CursorEspera espera;
    try {
        // The method is public, so the range is checked before the number is kept; cmdGrabar_Click
        // later uses it as an array index.
        if (Index < 1 || Index > kTeclasProducto)
            return;
        iTeclaSeleccionada_ = Index;
        txtBoton_->setText(TextoBoton(Index));
        txtTecla_->setText(TextoTecla(Index));
        const std::optional<ProductoTecla> producto = ProductoDeTecla(Index);
        if (!producto)
            return;
        txtCodigoProducto_->setText(producto->cProdCode);
        txtNombreProducto_->setText(producto->sProdDesc);
        // Kept beside the visible text because GrabarTecla receives the description from here and
        // not from the field.
        descripcionElegida_ = producto->sProdDesc;
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmConfiguraBotonProducto::txtBuscaProductos_Click()
{
    AperturaBusqueda apertura;
    apertura.frmPadre = kPadreConfiguraBotonProducto;
    apertura.pOpcion = OpcionBusqueda::Producto;
    const ResultadoBusqueda r = AbrirBusqueda(apertura, this);
    // A lookup closed without a choice leaves the earlier product in place.
    if (!r.bElegido || !r.producto)
        return;
    // Only the pending product changes; the key itself is bound when cmdGrabar_Click runs.
    txtCodigoProducto_->setText(r.producto->cProdCode);
    txtNombreProducto_->setText(r.producto->sProdDesc);
    descripcionElegida_ = r.producto->sProdDesc;
}

void frmConfiguraBotonProducto::cmdGrabar_Click()
{
    CursorEspera espera;
    try {
        // Zero means that no key has been clicked yet, so there is nothing to save to.
        if (iTeclaSeleccionada_ < 1)
            return;
        const QString codigo = txtCodigoProducto_->text().trimmed();
        const std::optional<QString> titulo = GrabarTecla(iTeclaSeleccionada_, codigo, descripcionElegida_);
        // No caption back means that the button must keep its present look.
        if (!titulo)
            return;
        // An empty code and "0" both stand for no product. With code "15" the key takes the
        // assigned colour, with "0" or blanks the free one; the caption comes from GrabarTecla in
        // both cases.
        if (!codigo.isEmpty() && codigo != QLatin1String("0")) {
            MarcarTecla(iTeclaSeleccionada_, *titulo, kColorTeclaAsignada);
        } else {
            MarcarTecla(iTeclaSeleccionada_, *titulo, kColorTeclaLibre);
            QPushButton* boton = cmdTecla_[static_cast<size_t>(iTeclaSeleccionada_)];
            QFont fuente = boton->font();
            // The freed key goes back to the 8 points set in the constructor; the rest of its font
            // is kept.
            fuente.setPointSize(8);
            boton->setFont(fuente);
        }
    } catch (const std::exception& error) {
        MostrarError(error);
    }
}

void frmConfiguraBotonProducto::cmdEliminar_Click()
{
    // All three parts of the pending product are emptied before the save, so that cmdGrabar_Click
    // sees an empty code and takes its free-key branch. With no key chosen the fields are still
    // cleared, but nothing is saved.
    txtNombreProducto_->clear();
    txtCodigoProducto_->clear();
    descripcionElegida_.clear();
    cmdGrabar_Click();
}

void MostrarConfiguraBotonProducto(QWidget* parent)
{
    frmConfiguraBotonProducto ventana(parent);
    ventana.exec();
}

} // namespace teskpos
