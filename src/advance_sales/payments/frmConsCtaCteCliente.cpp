#include "advance_sales/payments/frmConsCtaCteCliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemModel>
#include <QBrush>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

namespace {

const QColor kColorClientes(192, 192, 255);
const QColor kColorVentas(192, 255, 192);
const QColor kColorPagos(255, 224, 192);
const QColor kColorPendiente(255, 255, 0);

// Column widths in twips (0 hides; -1 keeps the grid's own width).
const int kAnchos[] = {-1,                                     // row header
                       0, 0, 4400, 600, 850, 850, 850,         // customers 1 to 7
                       600, 700, 0, 0, 750, 750, 750, 1300, -1, 750, 750, 850, // documents 8 to 19
                       0, 0, 600, 700, -1, 1100, 750, 750, 750}; // payments 20 to 28
const int kMontos[] = {12, 13, 17, 18, 27, 28};
// The columns of a document's number: the sale's and the payment's.
const int kNumerosDocumento[] = {9, 23};
// Room around a number in its cell.
constexpr int kMargenNumero = 16;

// The payments of this many documents are read at once, from the first one drawn:
// a few screens' worth, which the back office finds document by document in the
// index of the payments (for many more it reads the whole table).
constexpr size_t kDocumentosPorLectura = 100;

// What an index's internal id says: its level (a customer 0, a document 1, a
// payment 2) and a number: a document's the customer it belongs to (in the
// accounts), a payment's its document (in the accounts' order of all
// documents). The two are multiplied by an odd constant: the views keep their
// expanded rows in a hash of the indexes that adds the id to the row, and ids
// that follow each other would pile up in a few buckets (the window would take
// seconds to close with 10,000 documents expanded).
static_assert(sizeof(quintptr) == 8);
constexpr quintptr kMezcla = 0x9E3779B97F4A7C15ull;
constexpr quintptr Inverso(quintptr k)
{
    quintptr x = k; // Newton's iteration for the inverse modulo 2^64
    for (int i = 0; i < 6; ++i)
        x *= 2 - k * x;
    return x;
}
constexpr quintptr kDesmezcla = Inverso(kMezcla);
static_assert(kMezcla * kDesmezcla == 1);

enum Nivel : quintptr { kCliente = 0, kDocumento = 1, kPago = 2 };

constexpr quintptr Id(Nivel nivel, size_t numero)
{
    return ((quintptr(numero) << 2) | nivel) * kMezcla;
}
constexpr Nivel NivelDe(quintptr id)
{
    return static_cast<Nivel>((id * kDesmezcla) & 3);
}
constexpr size_t NumeroDe(quintptr id)
{
    return static_cast<size_t>((id * kDesmezcla) >> 2);
}

} // namespace

class ModeloCtaCte final : public QAbstractItemModel {
public:
    ModeloCtaCte(std::vector<ClienteCtaCte> clientes, qint64 nUltimoPago, QObject* padre)
        : QAbstractItemModel(padre)
        , clientes_(std::move(clientes))
        , ultimoPago_(nUltimoPago)
        , columnas_(ColumnasCtaCte())
    {
        primerDocumento_.reserve(clientes_.size());
        for (size_t c = 0; c < clientes_.size(); ++c) {
            primerDocumento_.push_back(documentos_.size());
            for (size_t d = 0; d < clientes_[c].documentos.size(); ++d) {
                documentos_.push_back({c, d});
                mostrados_.push_back(clientes_[c].documentos[d].nPagos);
            }
        }
        Filtrar({});
    }

    void Filtrar(const QString& texto)
    {
        beginResetModel();
        visibles_.clear();
        fila_.assign(clientes_.size(), -1);
        for (size_t c = 0; c < clientes_.size(); ++c)
            if (texto.isEmpty() || clientes_[c].DscCliente.contains(texto, Qt::CaseInsensitive)) {
                fila_[c] = static_cast<int>(visibles_.size());
                visibles_.push_back(c);
            }
        celdasDe_.reset();
        endResetModel();
    }

    QModelIndex index(int fila, int columna, const QModelIndex& padre) const override
    {
        if (fila < 0 || columna < 0 || columna >= columnCount(padre) || fila >= rowCount(padre))
            return {};
        if (!padre.isValid())
            return createIndex(fila, columna, Id(kCliente, 0));
        if (NivelDe(padre.internalId()) == kCliente)
            return createIndex(fila, columna, Id(kDocumento, visibles_[padre.row()]));
        const size_t cliente = NumeroDe(padre.internalId());
        return createIndex(fila, columna, Id(kPago, primerDocumento_[cliente] + padre.row()));
    }

    QModelIndex parent(const QModelIndex& hijo) const override
    {
        if (!hijo.isValid())
            return {};
        const Nivel nivel = NivelDe(hijo.internalId());
        const size_t numero = NumeroDe(hijo.internalId());
        if (nivel == kDocumento)
            return createIndex(fila_[numero], 0, Id(kCliente, 0));
        if (nivel == kPago) {
            const auto [cliente, documento] = documentos_[numero];
            return createIndex(static_cast<int>(documento), 0, Id(kDocumento, cliente));
        }
        return {};
    }

    int rowCount(const QModelIndex& padre) const override
    {
        if (!padre.isValid())
            return static_cast<int>(visibles_.size());
        if (padre.column() != 0)
            return 0;
        const Nivel nivel = NivelDe(padre.internalId());
        if (nivel == kCliente)
            return static_cast<int>(clientes_[visibles_[padre.row()]].documentos.size());
        if (nivel == kDocumento)
            return mostrados_[primerDocumento_[NumeroDe(padre.internalId())] + padre.row()];
        return 0;
    }

    int columnCount(const QModelIndex&) const override { return static_cast<int>(columnas_.size()); }

    // The document whose payments a payment's row shows, when they are still to be
    // read (the view reads them before it draws the row: LeerPagosDesde).
    std::optional<size_t> DocumentoSinLeer(const QModelIndex& i) const
    {
        if (!i.isValid() || NivelDe(i.internalId()) != kPago)
            return std::nullopt;
        const size_t numero = NumeroDe(i.internalId());
        const auto [cliente, documento] = documentos_[numero];
        if (clientes_[cliente].documentos[documento].bPagosLeidos)
            return std::nullopt;
        return numero;
    }

    // Reads the payments of the documents from `numero` on whose payments are still
    // to be read (kDocumentosPorLectura of them). A document whose payments changed
    // since the accounts were read (a payment voided meanwhile) takes the figures of
    // those read, and so do its customer's totals; its rows become those read.
    void LeerPagosDesde(size_t numero)
    {
        std::vector<DocumentoCtaCteCliente*> lote;
        std::vector<size_t> numeros;
        for (size_t n = numero; n < documentos_.size() && lote.size() < kDocumentosPorLectura; ++n) {
            const auto [cliente, documento] = documentos_[n];
            DocumentoCtaCteCliente& d = clientes_[cliente].documentos[documento];
            if (!d.bPagosLeidos && d.nPagos > 0) {
                lote.push_back(&d);
                numeros.push_back(n);
            }
        }
        celdasDe_.reset();
        std::vector<DocumentoCtaCteCliente*> cambiados;
        if (!LeerPagosCtaCte(lote, ultimoPago_, false, &cambiados)) {
            // Not tried again while the window is open; said once, after the drawing.
            for (DocumentoCtaCteCliente* d : lote)
                d->bPagosLeidos = true;
            if (!bFalloDicho_) {
                bFalloDicho_ = true;
                QMetaObject::invokeMethod(this, [motivo = DBAdmin().UltimoError()] { MsgInfo(motivo); },
                                          Qt::QueuedConnection);
            }
            return;
        }
        for (size_t n : numeros) {
            const auto [cliente, documento] = documentos_[n];
            DocumentoCtaCteCliente& d = clientes_[cliente].documentos[documento];
            if (std::find(cambiados.begin(), cambiados.end(), &d) == cambiados.end())
                continue;
            SumarCliente(clientes_[cliente]);
            if (fila_[cliente] >= 0) {
                const int ultima = columnCount({}) - 1;
                emit dataChanged(createIndex(fila_[cliente], 0, Id(kCliente, 0)),
                                 createIndex(fila_[cliente], ultima, Id(kCliente, 0)));
                emit dataChanged(createIndex(static_cast<int>(documento), 0, Id(kDocumento, cliente)),
                                 createIndex(static_cast<int>(documento), ultima, Id(kDocumento, cliente)));
            }
            Ajustar(n);
        }
    }

    // A payment's row never has rows of its own: the view neither lays it out as a
    // parent nor keeps it among its expanded rows when it expands everything.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        if (!i.isValid())
            return {};
        const Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        return NivelDe(i.internalId()) == kPago ? f | Qt::ItemNeverHasChildren : f;
    }

    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < columnas_.size())
            return columnas_[seccion];
        return {};
    }

    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (!i.isValid())
            return {};
        const Nivel nivel = NivelDe(i.internalId());
        switch (rol) {
        case Qt::DisplayRole:
            return Celdas(i).value(i.column());
        case Qt::BackgroundRole:
            if (nivel == kCliente)
                return QBrush(kColorClientes);
            if (nivel == kPago)
                return QBrush(kColorPagos);
            return QBrush(i.column() == kColumnaEstadoCtaCte && Documento(i).sEstado == kEstadoPendiente ? kColorPendiente
                                                                                                          : kColorVentas);
        case Qt::TextAlignmentRole:
            if (std::find(std::begin(kMontos), std::end(kMontos), i.column()) != std::end(kMontos))
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            return {};
        default:
            return {};
        }
    }

private:
    // The document of a document's index.
    const DocumentoCtaCteCliente& Documento(const QModelIndex& i) const
    {
        return clientes_[NumeroDe(i.internalId())].documentos[static_cast<size_t>(i.row())];
    }

    // The cells of an index's row (the last row asked for is kept: a row is drawn
    // cell after cell).
    const QStringList& Celdas(const QModelIndex& i) const
    {
        const std::pair<quintptr, int> clave{i.internalId(), i.row()};
        if (celdasDe_ == clave)
            return celdas_;
        celdasDe_ = clave;
        const Nivel nivel = NivelDe(i.internalId());
        if (nivel == kCliente) {
            celdas_ = CeldasCliente(clientes_[visibles_[i.row()]]);
        } else if (nivel == kDocumento) {
            celdas_ = CeldasDocumento(Documento(i));
        } else {
            // A payment's cells once its document's payments were read (before the
            // view draws them); empty until then.
            const auto [cliente, documento] = documentos_[NumeroDe(i.internalId())];
            const DocumentoCtaCteCliente& d = clientes_[cliente].documentos[documento];
            celdas_ = static_cast<size_t>(i.row()) < d.pagos.size() ? CeldasPago(d.pagos[i.row()]) : QStringList();
        }
        return celdas_;
    }

    // The rows of document `numero`'s payments become those read.
    void Ajustar(size_t numero)
    {
        const auto [cliente, documento] = documentos_[numero];
        const int leidos = static_cast<int>(clientes_[cliente].documentos[documento].pagos.size());
        const int antes = mostrados_[numero];
        if (fila_[cliente] < 0 || leidos == antes) {
            mostrados_[numero] = leidos;
            return;
        }
        const QModelIndex padre = createIndex(static_cast<int>(documento), 0, Id(kDocumento, cliente));
        celdasDe_.reset();
        if (leidos < antes) {
            beginRemoveRows(padre, leidos, antes - 1);
            mostrados_[numero] = leidos;
            endRemoveRows();
        } else {
            beginInsertRows(padre, antes, leidos - 1);
            mostrados_[numero] = leidos;
            endInsertRows();
        }
    }

    std::vector<ClienteCtaCte> clientes_;
    qint64 ultimoPago_ = 0;
    QStringList columnas_;
    std::vector<std::pair<size_t, size_t>> documentos_; // every document: (customer, its place)
    std::vector<size_t> primerDocumento_;              // each customer's first in documentos_
    std::vector<int> mostrados_;                        // each document's payment rows
    std::vector<size_t> visibles_;                      // the customers shown
    std::vector<int> fila_;                             // each customer's row (-1 hidden)
    mutable std::optional<std::pair<quintptr, int>> celdasDe_;
    mutable QStringList celdas_;
    bool bFalloDicho_ = false;
};

namespace {

// The tree reads the payments of the rows it is about to draw before it draws
// them, never while it draws: a read that changes rows (a payment voided since the
// window opened) changes them before the painting starts.
class ArbolCtaCte final : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void paintEvent(QPaintEvent* evento) override
    {
        if (auto* modelo = dynamic_cast<ModeloCtaCte*>(model()))
            LeerPagosALaVista(*modelo);
        QTreeView::paintEvent(evento);
    }

private:
    // Until every payment row in sight has its payments (a read that changed rows
    // may bring others into sight).
    void LeerPagosALaVista(ModeloCtaCte& modelo)
    {
        for (;;) {
            std::optional<size_t> porLeer;
            const int alto = viewport()->height();
            for (QModelIndex i = indexAt(QPoint(0, 0)); i.isValid() && !porLeer && visualRect(i).top() < alto;
                 i = indexBelow(i))
                porLeer = modelo.DocumentoSinLeer(i);
            if (!porLeer)
                return;
            modelo.LeerPagosDesde(*porLeer);
        }
    }
};

} // namespace

frmConsCtaCteCliente::frmConsCtaCteCliente(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsCtaCteCliente"));
    setWindowTitle(QStringLiteral("Consulta Cta. Cte. de Clientes"));
    SinCierrePorEscape(this); // its own buttons or its close box close it
    TamanoVentana(this, QSize(17175 / 15, 9600 / 15));

    auto* Label1 = new QLabel(QStringLiteral("Cliente:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtFiltro_ = new QLineEdit(this);
    txtFiltro_->setObjectName(QStringLiteral("txtFiltro"));
    Label1->setBuddy(txtFiltro_);
    MSHFlexGrid2_ = new ArbolCtaCte(this);
    MSHFlexGrid2_->setObjectName(QStringLiteral("MSHFlexGrid2"));
    MSHFlexGrid2_->setRootIsDecorated(true);
    MSHFlexGrid2_->setUniformRowHeights(true);

    auto* fila = new QHBoxLayout;
    fila->addSpacing(720 / 15);
    fila->addWidget(Label1);
    fila->addWidget(txtFiltro_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addWidget(MSHFlexGrid2_, 1);

    connect(txtFiltro_, &QLineEdit::textChanged, this, &frmConsCtaCteCliente::txtFiltro_Change);
    CargarConsulta();
}

void frmConsCtaCteCliente::CargarConsulta()
{
    std::optional<std::vector<ClienteCtaCte>> clientes;
    qint64 nUltimoPago = 0;
    {
        CursorEspera espera;
        clientes = LeerCuentasCorrientes(&nUltimoPago);
    }
    modelo_ = new ModeloCtaCte(clientes ? std::move(*clientes) : std::vector<ClienteCtaCte>{}, nUltimoPago, this);
    MSHFlexGrid2_->setModel(modelo_);
    // A document's number reads whole: its column is never narrower than eight
    // digits in the grid's font.
    const int anchoNumero =
        MSHFlexGrid2_->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + kMargenNumero;
    for (int c = 0; c < static_cast<int>(std::size(kAnchos)); ++c) {
        if (kAnchos[c] == 0)
            MSHFlexGrid2_->setColumnHidden(c, true);
        else if (kAnchos[c] > 0)
            MSHFlexGrid2_->setColumnWidth(
                c, std::ranges::find(kNumerosDocumento, c) != std::end(kNumerosDocumento) ? std::max(kAnchos[c] / 15, anchoNumero)
                                                                                            : kAnchos[c] / 15);
    }
    Mostrar({});
}

void frmConsCtaCteCliente::Mostrar(const QString& filtro)
{
    modelo_->Filtrar(filtro);
    MSHFlexGrid2_->expandAll();
    if (modelo_->rowCount({}) > 0)
        MSHFlexGrid2_->setCurrentIndex(modelo_->index(0, 0, {}));
}

void frmConsCtaCteCliente::txtFiltro_Change(const QString& texto)
{
    Mostrar(texto);
}

void MostrarConsCtaCteCliente(QWidget* padre)
{
    frmConsCtaCteCliente w(padre);
    w.exec();
}

} // namespace teskpos
