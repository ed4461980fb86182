#pragma once
// "Cliente": the window in which a cashier registers a new loyalty customer with
// the customer's first card, on the customer database. It also carries the
// customer's card list (tab "Tarjetas"), the statistics of the last twelve months
// ("Estadística"), the birthday celebrations ("Cumpleaños") and the photo.
//
// Modes (iEditar, read each time the window opens): 0 new customer (the one the
// program uses), 1 edit, 2 delete, 3 view. A caller that opens modes 1 to 3 sets
// sCodigo and nIdLocal first: the window then shows that customer, its cards,
// its statistics and its celebrations.
//
// Opening: the sites, the location lists (departamento 150 and its province 10
// proposed, the first district), the default site and, for a new customer, the
// card number the save would assign. The location lists cascade: a departamento
// refills the provinces, a province the districts; the "other" row (999) of a
// list enables its free-text box and takes the focus there.
//
// "&Aceptar" checks the entry and saves (clientes.h); only a save that committed
// closes the window. "&Cancelar" and the close box close it without writing;
// Escape does nothing (what was typed stays). Closing also closes the camera
// program that a capture started.
#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "customers/clientes.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace teskpos {

class CapturaFoto;

class frmCliente final : public QDialog {
    Q_OBJECT
public:
    explicit frmCliente(QWidget* parent = nullptr);
    ~frmCliente() override;
    frmCliente(const frmCliente&) = delete;
    frmCliente& operator=(const frmCliente&) = delete;

    // Public members, set by a caller before the window opens and read afterwards.
    QString sCodigo;    // the customer's code (set by the save of a new customer)
    short iEditar = kClienteNuevo;
    int nIdLocal = 0;   // the customer's site (modes 1 to 3)

    // The card list (tab "Tarjetas").
    void LlenarListaTarjeta();
    void ManejarControles();
    void lvwTarjeta_Click();
    void IconosDesactivados(const QString& sTarjeta);
    // The card list, the statistics and the celebrations of the stored customer.
    void CargarDatosCliente();

    // Buttons and handlers a cashier reaches with the keyboard or the mouse.
    void cmdEstandar_Click(int Index);
    void cmdBuscar_Click();
    void cmdActivar_Click();
    void cmdRenovar_Click();
    void cmdeditar_Click(int Index);
    void cmdAcumulacion_Click();
    void cmdFoto_Click();

    // What the save assigned (mode 0) once the window closed Accepted.
    bool Grabado() const { return grabado_; }
    const QString& NroTarjeta() const { return sNroTarjeta_; }
    int LocalGrabado() const { return nIdLocalGrabado_; }
    // The customer-list row the card changes gave (Cancel after a card change).
    const std::optional<FilaListaClientes>& FilaActualizada() const { return filaActualizada_; }

    // For the tests and the callers: the window's state.
    bool TarjetasModificadas() const { return bTarjetasModificadas_; }
    const QString& RutaFoto() const;
    CapturaFoto& Captura() { return *captura_; }

    // The state of a card row (true active) as its icon shows it.
    static bool FilaActiva(const QTreeWidgetItem* fila);

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    bool LlenarLocales();
    void LlenarDepartamentos();
    void LlenarProvincias();
    void LlenarDistritos();
    void dcbDepartamento_Change();
    void dcbProvincia_Change();
    void dcbDistrito_Change();
    void CambioLocalidad(QComboBox* combo, QLineEdit* libre);
    bool LocalPorDefecto();
    void InicializaListas();
    void ConfiguraModo();
    void MuestraEtiquetasModo();
    void BloqueaControles();
    void ProponerTarjeta();
    void CargarCliente();
    void chkFNacimiento_Click();
    bool ValidaDatos();
    bool GrabarCliente();
    void ActualizaListaTarjetas();
    void LlenarEstadistica();
    void LlenarCumpleanos();
    void AlTomarFoto(const QString& ruta, const QString& nombre);
    void MostrarFoto(const QString& ruta, const QString& nombre);

    DatosCliente Datos() const;
    QWidget* Control(CampoCliente campo) const;
    static void LlenarCombo(QComboBox* combo, const std::vector<OpcionCodigo>& opciones);
    static void SeleccionarCodigo(QComboBox* combo, std::optional<int> codigo);
    static std::optional<int> CodigoElegido(const QComboBox* combo);
    void EstablecerEstadoFila(QTreeWidgetItem* fila, bool bActiva);

    bool bClienteBuscado_ = false;
    bool bTarjetasModificadas_ = false;
    bool bRenovando_ = false;
    bool grabado_ = false;
    QString sNroTarjeta_;
    int nIdLocalGrabado_ = 0;
    QString sRutaFotoActual_; // the photo the save writes (sClieRout)
    // The stored customer's province and district, chosen when the lists refill.
    std::optional<int> provinciaPendiente_;
    std::optional<int> distritoPendiente_;
    std::optional<FilaListaClientes> filaActualizada_;
    std::unique_ptr<CapturaFoto> captura_;

    QLabel* lblTarjeta_ = nullptr; // lblLabels(0)
    QLineEdit* txtTarjeta_ = nullptr;
    QLabel* lblRaya_ = nullptr;
    QLineEdit* txtLocal_ = nullptr;
    QLineEdit* txtApellidos_ = nullptr;
    QLineEdit* txtNombres_ = nullptr;
    QPlainTextEdit* txtDireccion_ = nullptr;
    QComboBox* dcbDepartamento_ = nullptr;
    QLineEdit* txtDepartamento_ = nullptr;
    QComboBox* dcbProvincia_ = nullptr;
    QLineEdit* txtProvincia_ = nullptr;
    QComboBox* dcbDistrito_ = nullptr;
    QLineEdit* txtDistrito_ = nullptr;
    QLineEdit* txtTelefono_ = nullptr;
    QLineEdit* txtEMail_ = nullptr;
    QCheckBox* chkFNacimiento_ = nullptr;
    QDateEdit* dtpFNacimiento_ = nullptr;
    QComboBox* cboTip_ = nullptr;
    QComboBox* dcbLocal_ = nullptr;
    QLabel* lblPuntos_ = nullptr;
    QLabel* lblTickets_ = nullptr;
    QPushButton* cmdBuscar_ = nullptr;
    std::array<QPushButton*, 2> cmdEstandar_{};
    QPushButton* cmdAcumulacion_ = nullptr;
    QPushButton* cmdCanje_ = nullptr;
    QTabWidget* tabCliente_ = nullptr;
    QTreeWidget* lvwTarjeta_ = nullptr;
    std::array<QPushButton*, 4> cmdeditar_{};
    QPushButton* cmdActivar_ = nullptr;
    QPushButton* cmdRenovar_ = nullptr;
    QTreeWidget* lvwEstadistica_ = nullptr;
    QLineEdit* txtUltTransaccion_ = nullptr;
    QLineEdit* txtFUltTransaccion_ = nullptr;
    QTreeWidget* LvwCumple_ = nullptr;
    QPushButton* cmdnuevo_ = nullptr;
    QPushButton* cmdedit_ = nullptr;
    QPushButton* CmdDel_ = nullptr;
    QPushButton* cmdver_ = nullptr;
    QGroupBox* fraFoto_ = nullptr;
    QLabel* imgFoto_ = nullptr;
    QPushButton* cmdFoto_ = nullptr;
    QLineEdit* txtcliecode_ = nullptr;
};

// A customer registered by the window.
struct ClienteRegistrado {
    QString sCodigo;
    QString nTarjNumb;
    int IdLocal = 0;
};

// "Nuevo Cliente": the window modal for a new customer (mode 0, nothing set). The
// customer registered, or std::nullopt when the window closed without a save.
std::optional<ClienteRegistrado> MostrarClienteNuevo(QWidget* padre);

// Opens the window modal on a stored customer in mode 1 (edit), 2 (delete) or 3
// (view). True when a save committed.
bool MostrarCliente(QWidget* padre, short iEditar, const QString& sCodigo, int nIdLocal);

// Makes the customer lookup offer "Nuevo Cliente" (the quick screen's customer
// search opens this window from there) and registers the window for the
// advance-sale window's "Nuevo Cliente" (mainwin/ventanas.h).
void RegistrarClientes();

} // namespace teskpos
