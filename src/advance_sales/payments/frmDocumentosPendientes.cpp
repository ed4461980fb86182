/*
 * Runs the dialogs in which a user picks one pending document out of a list filtered by customer.
 * The base dialog reads the list once, while it is being built, and later filters work on that
 * copy in memory. What the user sees is a vector of row numbers into the list, so a grid row is
 * turned back into a list row through that vector before it is handed over. The derived dialogs
 * differ in the kind they pass to the base and in the document they build from the chosen row for
 * their callback.
 */
#include "advance_sales/payments/frmDocumentosPendientes.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "advance_sales/payments/modelo_pendientes.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

// Twips (1/1440 inch) as pixels of the design's 96 dots per inch.
int Pixeles(int twips)
{
    // An inch is 1440 twips or 96 pixels, so a pixel is 15 twips: 10935 gives 729. The division
    // drops any remainder.
    return twips / 15;
}

QString Titulo(Pendientes tipo)
{
    switch (tipo) {
    case Pendientes::Pago: return QStringLiteral("Docs Pendientes de Pago");
    case Pendientes::NotaConsumo: return QStringLiteral("Seleccione Documento");
    case Pendientes::Liquidacion: return QStringLiteral("Docs Pendientes Liquidacion");
    }
    return {};
}

QSize Area(Pendientes tipo)
{
    switch (tipo) {
    case Pendientes::Pago: return {Pixeles(10935), Pixeles(5580)};
    case Pendientes::NotaConsumo: return {Pixeles(10995), Pixeles(5535)};
    case Pendientes::Liquidacion: return {Pixeles(11040), Pixeles(5730)};
    }
    return {};
}

QString NombreVentana(Pendientes tipo)
{
    switch (tipo) {
    case Pendientes::Pago: return QStringLiteral("frmDocumentosPendientesPago");
    case Pendientes::NotaConsumo: return QStringLiteral("frmDocumentosPendientesNC");
    case Pendientes::Liquidacion: return QStringLiteral("frmDocumentosPendientesLQ");
    }
    return {};
}

} // namespace

// The list is loaded before the derived part exists, so nothing called from here may reach
// Entregar, which is still pure at this point. Loading only sets the current row; Entregar waits
// for the grid's activated signal.
frmDocumentosPendientes::frmDocumentosPendientes(Pendientes tipo, const QString& tipoDoc, QWidget* parent)
    : QDialog(parent)
    , sTipoDoc(tipoDoc)
    , tipo_(tipo)
{
    setObjectName(NombreVentana(tipo));
    setWindowTitle(Titulo(tipo));
    SinCierrePorEscape(this); // its own buttons or its close box close it
    TamanoVentana(this, Area(tipo));

    auto* Label1 = new QLabel(QStringLiteral("Cliente"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtCliente_ = new QLineEdit(this);
    txtCliente_->setObjectName(QStringLiteral("txtCliente"));
    Label1->setBuddy(txtCliente_);
    DgdPendientes_ = new QTableView(this);
    DgdPendientes_->setObjectName(QStringLiteral("DgdPendientes"));
    modelo_ = new ModeloPendientes(tipo, this);
    DgdPendientes_->setModel(modelo_);
    DgdPendientes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DgdPendientes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DgdPendientes_->setSelectionMode(QAbstractItemView::SingleSelection);
    DgdPendientes_->verticalHeader()->setVisible(false);

    auto* fila = new QHBoxLayout;
    fila->addWidget(Label1);
    fila->addWidget(txtCliente_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addWidget(DgdPendientes_, 1);

    connect(txtCliente_, &QLineEdit::textChanged, this, &frmDocumentosPendientes::txtCliente_Change);
    connect(DgdPendientes_, &QTableView::activated, this, &frmDocumentosPendientes::SeleccionarDocumento);

    CargarDocumentos();
}

void frmDocumentosPendientes::CargarDocumentos()
{
    {
        CursorEspera espera;
        lista_ = LeerPendientes(tipo_, sTipoDoc);
    }
    // After a failed read the window stays open with no rows, and lista_ stays empty; the filter
    // and the selection both test it before using it.
    if (!lista_)
        return;
    visibles_ = FiltrarPendientes(*lista_, {});
    modelo_->Mostrar(*lista_, visibles_);
    // Done after the model has its rows, because the widths are measured on the cells. Filtering
    // doesn't repeat it, so the columns keep their widths while the user types.
    ConfigurarGrilla();
    IrAlPrimero();
}

// The columns' widths and the hidden ones, once the grid has its columns: each
// shown column at its design width, wider where its header or its cells need it,
// so that neither is cut.
void frmDocumentosPendientes::ConfigurarGrilla()
{
    const std::vector<ColumnaPendientes>& columnas = ColumnasPendientes(tipo_);
    for (int i = 0; i < static_cast<int>(columnas.size()); ++i) {
        const ColumnaPendientes& c = columnas[static_cast<size_t>(i)];
        DgdPendientes_->setColumnHidden(i, c.ancho == 0);
        if (c.ancho == 0)
            continue;
        // This sets the width the contents need, which the next line reads back as one side of the
        // maximum. A design width of 1500 twips is 100 pixels: contents needing 130 get 130,
        // contents needing 80 get 100.
        DgdPendientes_->resizeColumnToContents(i);
        DgdPendientes_->setColumnWidth(i, std::max(Pixeles(c.ancho), DgdPendientes_->columnWidth(i)));
    }
}

void frmDocumentosPendientes::IrAlPrimero()
{
    if (!visibles_.empty())
        DgdPendientes_->setCurrentIndex(modelo_->index(0, 1));
}

void frmDocumentosPendientes::txtCliente_Change(const QString& texto)
{
    if (!lista_)
        return;
    // Filters the whole list, not the rows now shown, so deleting a letter brings rows back. The
    // vector and the model must change together, since SeleccionarDocumento takes grid row n to be
    // visibles_[n].
    visibles_ = FiltrarPendientes(*lista_, texto);
    modelo_->Mostrar(*lista_, visibles_);
    IrAlPrimero();
}

void frmDocumentosPendientes::SeleccionarDocumento()
{
    // The row is -1 when the grid has no current cell. With visibles_ holding 2 and 5, grid row 1
    // hands over list row 5.
    const int fila = DgdPendientes_->currentIndex().row();
    if (lista_ && fila >= 0 && fila < static_cast<int>(visibles_.size()))
        Entregar(*lista_, visibles_[static_cast<size_t>(fila)]);
    // Comes after Entregar, so the callback runs while the picker is still open; it also closes
    // the picker when no row was handed over.
    accept();
}

frmDocumentosPendientesPago::frmDocumentosPendientesPago(const QString& tipoDoc,
                                                         std::function<void(const DocumentoPago&)> alElegir,
                                                         QWidget* parent)
    : frmDocumentosPendientes(Pendientes::Pago, tipoDoc, parent)
    , alElegir_(std::move(alElegir))
{
}

void frmDocumentosPendientesPago::Entregar(const ListaPendientes& lista, int fila)
{
    // Calling an empty std::function would throw, so a picker built without a callback just
    // closes.
    if (alElegir_)
        alElegir_(DocumentoPagoDeFila(lista, fila));
}

frmDocumentosPendientesNC::frmDocumentosPendientesNC(const QString& tipoDoc,
                                                     std::function<void(const DocumentoNC&)> alElegir, QWidget* parent)
    : frmDocumentosPendientes(Pendientes::NotaConsumo, tipoDoc, parent)
    , alElegir_(std::move(alElegir))
{
}

void frmDocumentosPendientesNC::Entregar(const ListaPendientes& lista, int fila)
{
    if (alElegir_)
        alElegir_(DocumentoNCDeFila(lista, fila));
}

frmDocumentosPendientesLQ::frmDocumentosPendientesLQ(const QString& tipoDoc,
                                                     std::function<void(const DocumentoLQ&)> alElegir, QWidget* parent)
    : frmDocumentosPendientes(Pendientes::Liquidacion, tipoDoc, parent)
    , alElegir_(std::move(alElegir))
{
}

void frmDocumentosPendientesLQ::Entregar(const ListaPendientes& lista, int fila)
{
    if (alElegir_)
        alElegir_(DocumentoLQDeFila(lista, fila));
}

std::optional<QString> ElegirTipoDocumento(const QString& textoTipo, const QString& titulo)
{
    const QString tipo = TipoDocDeTexto(textoTipo);
    // An empty kind is how TipoDocDeTexto refuses the text. The caller gets std::nullopt instead
    // of an empty string, so it has to test the result before opening a picker.
    if (tipo.isEmpty()) {
        Dialogos().Mensaje(kMensajeSeleccioneTipo, IconoMensaje::Informacion, titulo);
        return std::nullopt;
    }
    return tipo;
}

} // namespace teskpos
