#pragma once
// "Caja Registradora": the keyboard sales screen. Twenty-four product keys add
// lines, a quantity box edits the current line, and command keys cancel, record,
// change the sale kind, void, reprint and withdraw cash. The screen sees every
// key press before the focused control; a key its table does not list does
// nothing (Escape included): the window closes with "Salir" and Alt+F4 only.
//
// A card held at both sites opens the customer search (the lookup dialog's card
// kind, searched with the card box's text): a card chosen there becomes the sale's
// holder, and a new customer can be registered from it ("Nuevo Cliente").
//
// No key waits for the network: the sale that opens asks the back office's
// watcher for the desk's highest number (PrepararVentaRapida), and the card check
// reads the holder's points once, for the ticket.
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "core/frmAutorizarOperacion.h"
#include "sales/quick/caja_rapida.h"
#include "sales/quick/registro_venta.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace teskpos {

class frmCajaRegistradora final : public QDialog {
    Q_OBJECT
public:
    explicit frmCajaRegistradora(QWidget* parent = nullptr);
    frmCajaRegistradora(const frmCajaRegistradora&) = delete;
    frmCajaRegistradora& operator=(const frmCajaRegistradora&) = delete;

    // Public members the other parts of the sale read and write.
    double iTotalVenta = 0;
    bool bVuelto = false;
    double iEfectivo = 0;
    double iVuelto = 0;
    double iEfectivoDolares = 0;
    double iVueltoDolares = 0;
    AccesoSupervisor acceso; // bAcceso and txtsupervisor
    // The card holder found or chosen by the card check of this sale ("" while the
    // sale has none): cleared when the card box is edited, when a check does not
    // find the holder, and when the sale is recorded or cancelled.
    QString sNombreCliente;

    void cmdTecla_Click(int indice);
    void CapturaDatosProducto(qint64 codigo);
    void AnularTransaccion();
    void CancelarACTC();
    void TipoVenta();
    void Pago();
    void TotalVenta();
    void TotalVenta_actual();
    void cmdCambio_Click();
    void BuscaTarjeta();
    void BuscaClienteLocal(int sitio);

    // State, for the recording and the tests.
    bool VentaAbierta() const { return bVentaAbierta_; }
    int TipoVentaActual() const { return iTipoVenta_; }
    const std::vector<LineaVenta>& Lineas() const { return aLineas_; }
    qint64 ProductoTecla(int tecla) const { return aProductoTecla_[static_cast<size_t>(tecla)]; }
    QString TextoEtiqueta(const QString& nombre) const;
    bool CargaCompleta() const { return cargaCompleta_; }

    // Puts the screen back to "no sale" after a recording that ended normally.
    void LimpiarTrasGrabar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Form_Load();
    bool TeclaPantalla(QKeyEvent* evento);
    bool GuardiaFecha(bool bEnComando);
    void txtCantidad_LostFocus();
    void RegistrarVenta();
    void EnfocarYEjecutar(int indice);
    void SeleccionarLocal(int idLocal);
    int LocalSeleccionado() const;
    // The holder of this sale's card is no longer known: name and points read.
    void OlvidarTitular();
    // The lookup dialog's card kind, searched with the card box; a choice becomes
    // the sale's holder. True when a card was chosen.
    bool ElegirClienteDeLista();
    // The holder's balance, read once when the check finds the card.
    void LeerPuntosTitular(const QString& tarjeta, const QString& sitio);

    std::array<qint64, 51> aProductoTecla_{};
    int iTipoVenta_ = kVentaConVuelto;
    bool bVentaAbierta_ = false;
    std::vector<LineaVenta> aLineas_;
    qint64 nTeclasPulsadas_ = 0; // product-key presses since the sale was cleared or recorded
    double precioMostrado_ = 0;
    bool cargaCompleta_ = false;
    bool cerrando_ = false;
    bool lineaActual_ = false; // the last product key added a line
    std::optional<VentaRapida::PuntosLeidos> puntosLeidos_;

    std::array<QPushButton*, 47> cmdTecla_{};
    QPushButton* cmdSalir_ = nullptr;
    QPushButton* cmdCambio_ = nullptr;
    QLineEdit* txtCantidad_ = nullptr;
    QLineEdit* txtTarjeta_ = nullptr;
    QLineEdit* txtCliente_ = nullptr;
    QLineEdit* txtRUC_ = nullptr;
    QLineEdit* txtLocal_ = nullptr;
    QComboBox* dcbLocal_ = nullptr;
    QLabel* lblLocal_ = nullptr;
    QLabel* lblProducto_ = nullptr;
    QLabel* lblSubtotal_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QLabel* lblTipo_ = nullptr;
};

// Where the hand-over sends the sale: the full sales screen registers itself. With
// nothing registered the sale stays on the quick screen.
void EstablecerPantallaFull(std::function<void(const TraspasoVentaFull&)> abrir);

// Opens the quick sales screen modal (the main window's "Caja Registradora").
void MostrarCajaRegistradora(QWidget* padre);
// Makes the main window open this screen.
void RegistrarCajaRapida();

} // namespace teskpos
