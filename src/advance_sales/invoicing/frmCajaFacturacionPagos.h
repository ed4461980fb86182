#pragma once
// "Modulo de Venta Futura": the advance-sale window. One modal window around the
// tab control SSTab1 with four tabs:
//
//   0 "Facturacion"      issue an advance factura (FADE) or boleta (BADE); built here
//   1 "Pagos a Cuenta"   payments on account of such a document
//   2 "Nota de Consumo"  consumption notes drawn on it
//   3 "Liquidacion"      its liquidation
//
// Tabs 1 to 3 belong to the parts of the program that own them: each registers a
// maker of its tab (EstablecerPestanaVentaFutura). A tab nobody registered shows
// that it is not available in this version.
//
// The invoice tab shows a FacturaAnticipo (factura_anticipo.h) and writes what the
// cashier types back into it; the work is done by plain functions: the totals,
// checks and card lookup (factura_anticipo.h), the grid's cell check (shared with
// the full sales screen) and the recording (registro_anticipo.h). The customer
// frame and the grid's glue are those of the full sales screen
// (sales/comun/ventana_venta.h). "&Grabar", however pressed, first completes a
// cell being edited. The boxes take no more than the back office's columns, and
// while the window is open a failed statement reaches the cashier in the
// program's words (clsDBAdmin.h), its statement going to the log.
//
// Keys (the window sees them before the control that has the focus; none of them
// while the lookup dialog is open or Shift, Ctrl or Alt is held): F5 on the invoice
// tab adds a line and opens its product lookup, F2 there opens the customer
// search; on the other tabs the keys go to the tab. Enter in the card box looks
// the card up; Enter in the site box too, when it holds 1 or 2.
//
// Load order: the tabs' first steps, the invoice lines (one blank row), the tabs'
// lines, the dates (the issue date today, then the tabs'), the lists (LlenarCombos:
// "FADE"/"BADE" and "SOLES"/"DOLARES"; the sites from the customer database, the
// credit types from the back office, each from its own source so that one server
// down leaves the other's lists filled; then the tabs' lists), the tabs' last
// steps, the reset (ReiniciarPantalla), tab 0 showing.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "sales/comun/ventana_venta.h"

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace teskpos {

class ErroresBDEnPalabrasDelPrograma;
class VistaLineas;
class frmCajaFacturacionPagos;

// ---------------------------------------------------------------- the other tabs

enum class PestanaVentaFutura { PagosACuenta = 1, NotaConsumo = 2, Liquidacion = 3 };

// The steps of the window's load at which a tab does its part, in this order.
enum class EtapaCargaVentaFutura {
    Inicio,     // before anything (the liquidation lists' columns)
    Lineas,     // after the invoice lines (the consumption-note lines)
    Fechas,     // after the issue date (the payment date)
    Listas,     // inside LlenarCombos, after the invoice tab's lists (each tab's own)
    Final       // before the reset (the payment detail fields hidden)
};

// One of the tabs 1 to 3. The window owns it for its life and calls it as below;
// the tab reaches the window (its invoice, its reset, its supervisor state)
// through the reference its maker is given.
class IPestanaVentaFutura {
public:
    virtual ~IPestanaVentaFutura() = default;
    // The tab's page; the window takes it into its tab control.
    virtual QWidget* Pagina() = 0;
    // The tab's part of the window's load.
    virtual void Cargar(EtapaCargaVentaFutura etapa) { Q_UNUSED(etapa); }
    // The tab became the showing tab (its focus rule).
    virtual void AlMostrarse() {}
    // A key of the window while the tab shows (F5 of the consumption note); true
    // when the tab used it. The control that has the focus gets it all the same.
    virtual bool Tecla(QKeyEvent* tecla)
    {
        Q_UNUSED(tecla);
        return false;
    }
};

using FabricaPestanaVentaFutura = std::function<std::unique_ptr<IPestanaVentaFutura>(frmCajaFacturacionPagos& ventana)>;

// Registers the maker of a tab (an empty function removes it).
void EstablecerPestanaVentaFutura(PestanaVentaFutura pestana, FabricaPestanaVentaFutura fabrica);

// The void dialog of the back office's documents, opened by "Anular Documento"
// with the document kind chosen (0 FADE, 1 BADE). Until one is registered the
// window says the option is not available.
void EstablecerAnulacionDocumentoVentaFutura(std::function<void(QWidget* padre, int iTipo)> abrir);

// ---------------------------------------------------------------- the window

class frmCajaFacturacionPagos final : public QDialog {
    Q_OBJECT
public:
    explicit frmCajaFacturacionPagos(QWidget* parent = nullptr);
    ~frmCajaFacturacionPagos() override;
    frmCajaFacturacionPagos(const frmCajaFacturacionPagos&) = delete;
    frmCajaFacturacionPagos& operator=(const frmCajaFacturacionPagos&) = delete;

    // The invoice on tab 0 (its lines gfax, its supervisor state bAcceso and
    // txtsupervisor in `acceso`).
    FacturaAnticipo& Factura() { return factura_; }
    const FacturaAnticipo& Factura() const { return factura_; }

    // Cash used inside the window's recordings (the other tabs').
    double iEfectivo = 0;
    // Line count of the last recorded invoice.
    int nProducto = 0;

    // The tab control and one of the tabs 1 to 3 (nullptr while nobody provides it).
    QTabWidget* Pestanas() const { return SSTab1_; }
    IPestanaVentaFutura* Pestana(PestanaVentaFutura pestana) const;

    // Supervisor state cleared, card-payment confirmation cleared, point rule loaded.
    void ReiniciarPantalla();
    // The invoice's totals, shown.
    void CalculaTotales();

    // The commands of the invoice tab.
    void cmdGrabarFactura_Click();
    void cmdAnulacionFact_Click();
    void cmdNuevoCliente_Click();
    void txtBuscaCliente_Click();
    void BuscaTarjeta();
    // "A&dicionar" and "E&liminar" of the invoice grid.
    void CmdAddArt_Click();
    void CmdDelArt_Click();
    // The invoice grid's cell button (column 4: the product lookup).
    void BotonCelda(int columna);

    // The outcome of the last "&Grabar" that reached the recording.
    const ResultadoFactura& UltimoResultado() const { return ultimo_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void ConstruirVentana();
    void Form_Load();
    void CargarPestanas(EtapaCargaVentaFutura etapa);
    void LlenarCombos();
    void SSTab1_Click(int indice);
    bool TeclaVentana(QKeyEvent* tecla);
    void Form_Activate();
    void LimpiarFactura();

    // The invoice and the controls.
    void LeerPantalla();
    void Mostrar();
    void SeleccionarSitio(const QString& idLocal);
    void MoverFoco(FocoFactura foco);

    // While the window is open a failed statement reaches the cashier in the
    // program's words; the statement goes to the log.
    std::unique_ptr<ErroresBDEnPalabrasDelPrograma> erroresBD_;
    FacturaAnticipo factura_;
    ResultadoFactura ultimo_;
    bool bActualizando_ = false;
    std::array<std::unique_ptr<IPestanaVentaFutura>, 4> pestanas_;

    QTabWidget* SSTab1_ = nullptr;
    MarcoCliente cliente_;
    QPushButton* cmdNuevoCliente_ = nullptr;
    QComboBox* cboTipoDocumento_ = nullptr;
    QComboBox* cboMoneda_ = nullptr;
    QLabel* lblNroDocumento_ = nullptr;
    QPushButton* cmdAnulacionFact_ = nullptr;
    QLineEdit* txtRUC_ = nullptr;
    QComboBox* dcbTipoCredito_ = nullptr;
    QDateEdit* DTPFechaEmision_ = nullptr;
    QTableView* TDGFacturacion_ = nullptr;
    VistaLineas* grilla_ = nullptr;
    std::unique_ptr<GrillaVenta> lineas_;
    QPushButton* CmdAddArt_ = nullptr;
    QPushButton* CmdDelArt_ = nullptr;
    QLineEdit* txtSoles_ = nullptr;
    QLineEdit* txtDolares_ = nullptr;
    QPushButton* cmdGrabarFactura_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

// Opens the window modal (the main window's "Venta Futura" / "Operaciones").
void MostrarCajaFacturacionPagos(QWidget* padre);
// Makes the main window open it and registers the pending work of its documents.
void RegistrarVentaFutura();

} // namespace teskpos
