#pragma once
// The list and detail maintenance windows: one list window that shows every
// record of a local table, one row per record, and one detail window that shows a
// record in one of four modes (new, edit, delete, view), writes the table and then
// brings the list's rows up to date in place. Products, exchange rates, ticket
// header lines and users are instances of this pair.
//
// An instance is two small classes:
//
//   class frmXxxLista final : public frmListaMantenimiento {
//       frmXxxLista(QWidget* parent) : frmListaMantenimiento(DefinicionDeLaLista, parent) {}
//       std::optional<std::vector<FilaLista>> LeerFilas() override;        // the list query
//       std::unique_ptr<frmDetalleMantenimiento> CrearDetalle(short) override;
//       bool GrabarEstado(const QString& clave, bool activo) override;   // only with a state
//   };
//
//   class frmXxx final : public frmDetalleMantenimiento {
//       frmXxx(short iEditar, frmListaMantenimiento* lista, QWidget* parent)
//           : frmDetalleMantenimiento(DefinicionDelDetalle, iEditar, lista, parent)
//       {   // fields go into Marco(), registered in tab order:
//           RegistrarClave(txtCodigo); RegistrarCampo(txtDesc); RegistrarOpcion(...);
//       }
//       void ValoresIniciales() override;               // mode 0
//       void CargarRegistro(const QString& clave) override; // modes 1-3
//       bool ValidarDatos() override;  bool GrabarDatos() override;
//       FilaLista FilaDeCampos() const override;        // the row after a save
//   };
//
// Both windows do their load (Form_Load) when they are first shown. The list
// window opens the detail window modal from "&Nuevo", "&Editar", "&Borrar",
// "&Ver" and a double click; the detail window may also be opened alone (no list),
// then its list updates touch nothing.
#include "core/transaccion_local.h"
#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/clsListAdmin.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace teskpos {

// Modes of the detail window; the values are the indices of the list's buttons.
inline constexpr short kModoNuevo = 0;
inline constexpr short kModoEditar = 1;
inline constexpr short kModoBorrar = 2;
inline constexpr short kModoVer = 3;

// A text to store: a null text becomes the empty text (never Null in a column).
inline QString TextoGuardar(const QString& texto)
{
    return texto.isNull() ? QStringLiteral("") : texto;
}

// Background of the text boxes that are read-only by design.
inline const QColor kColorSoloLectura{255, 255, 192};

// Locks a text box (the user cannot type into it) and gives it the light-yellow
// background of read-only boxes.
void CampoSoloLectura(QLineEdit* campo);

// Limits what the user may type or paste into a text box to `largo` characters,
// as the old text boxes did: text the program writes into it is never cut. Call
// it before installing a key filter (FiltroTeclas) on the same box, so that the
// keys the filter changes are limited too (a paste through a key filter is
// inserted by the filter, whole).
void LimitarLargo(QLineEdit* campo, int largo);

// A whole number of 0 or more written with digits (blanks between them are
// ignored), up to `maximo`, as the number reader reads it; std::nullopt for
// anything else.
std::optional<qint64> LeerEntero(const QString& texto, double maximo = 2147483647.0);

// A text box named `nombre` that takes at most `largo` typed characters.
QLineEdit* CrearCampoTexto(QWidget* padre, const QString& nombre, int largo);

// The next key of a numbered table: runs `sql` (one column, the largest key; "?"
// bound to `valores`). 1 when the table is empty, the largest + 1 otherwise, as
// text. std::nullopt when the query fails (its message has been shown).
std::optional<QString> SiguienteCodigo(const QString& sql, const QVariantList& valores = {});


// One list row: its text (the record key, first column), the further columns, and
// for records with an active/inactive state that state.
struct FilaLista {
    QString clave;
    QStringList subitems;
    std::optional<bool> activo;
};

struct ColumnaLista {
    QString titulo;
    float ancho = 0; // fraction of the list's width
    short alineacion = kAlineacionIzquierda;
    unsigned char tipoOrden = kOrdenTexto; // how a header click sorts it
};

struct DefinicionLista {
    QString nombre;      // the window's object name
    QString titulo;      // caption
    QString etiqueta;    // label above the list (lblLabels); empty: no label
    QString nombreLista; // object name of the list (lvwProducto, ...)
    std::vector<ColumnaLista> columnas;
    bool conEstado = false;         // records with an active/inactive state
    bool ordenarAlClic = true;      // a header click sorts
    bool abrirConDobleClic = true;  // a double click opens the row
};

class frmDetalleMantenimiento;

// The list window.
class frmListaMantenimiento : public QDialog {
    Q_OBJECT
public:
    ~frmListaMantenimiento() override;
    frmListaMantenimiento(const frmListaMantenimiento&) = delete;
    frmListaMantenimiento& operator=(const frmListaMantenimiento&) = delete;

    // Empties the list and fills it from the instance's query; the first row is
    // then the selected one.
    void LlenarLista();
    // "&Editar", "&Borrar", "&Ver" (and the activate button) usable only while the
    // list has rows; "&Nuevo" and "&Salir" always.
    void ManejarControles();
    // The activate caption from the selected row's state.
    void lvw_Click();
    // Opens the detail window modal in mode Index.
    void cmdEditar_Click(int Index);
    // Toggles the selected record's state after a confirmation.
    void cmdActivar_Click();

    QTreeWidget* Lista() const { return lvw_; }
    // The selected row, nullptr on an empty list.
    QTreeWidgetItem* FilaSeleccionada() const;
    bool TieneEstado() const { return def_.conEstado; }

    // Row changes the detail window makes after a save.
    void AgregarFila(const FilaLista& fila);       // appended and selected
    void CambiarFilaSeleccionada(const FilaLista& fila);
    void QuitarFilaSeleccionada();                 // a neighbour becomes selected

    // State of a row (true active) as the list shows it.
    static bool FilaActiva(const QTreeWidgetItem* fila);

protected:
    frmListaMantenimiento(DefinicionLista definicion, QWidget* parent);

    // The instance's list query; std::nullopt when it failed (its message shown).
    virtual std::optional<std::vector<FilaLista>> LeerFilas() = 0;
    // A new detail window for the mode, owned by the caller, with this list.
    virtual std::unique_ptr<frmDetalleMantenimiento> CrearDetalle(short iEditar) = 0;
    // Writes the record's new state; true on success. Only lists with a state.
    virtual bool GrabarEstado(const QString& clave, bool activo);
    // The instance's refusals before a detail window opens in a mode, and before
    // the question of the activate button (`activo` is the new state): false
    // refuses (the instance has said why) and nothing opens or is asked.
    virtual bool PuedeAbrir(short iEditar);
    virtual bool PuedeCambiarEstado(const QString& clave, bool activo);

    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void ConfigurarColumnas();
    void lvw_ColumnClick(int columna);
    void lvw_DblClick();
    void EstablecerFila(QTreeWidgetItem* item, const FilaLista& fila);
    static void EstablecerEstado(QTreeWidgetItem* item, bool activo);
    void Seleccionar(QTreeWidgetItem* item);

    DefinicionLista def_;
    bool cargada_ = false;
    QTreeWidget* lvw_ = nullptr;
    std::array<QPushButton*, 4> cmdEditar_{};
    QPushButton* cmdActivar_ = nullptr;
    QPushButton* cmdSalir_ = nullptr;
};

struct DefinicionDetalle {
    QString nombre;                  // the window's object name
    QString tituloDiseno;            // caption as designed (a mode outside 0-3 keeps it)
    std::array<QString, 4> titulos;  // caption per mode
    QString nombreMarco;             // object name of the frame of the fields
    QString tituloMarco;             // its caption (may be empty)
    bool cerrarTrasFallo = false;    // a failed save closes the window
    bool escapeCancela = false;      // Escape presses "&Cancelar" (else Escape does nothing)
};

// The detail window.
class frmDetalleMantenimiento : public QDialog {
    Q_OBJECT
public:
    ~frmDetalleMantenimiento() override;
    frmDetalleMantenimiento(const frmDetalleMantenimiento&) = delete;
    frmDetalleMantenimiento& operator=(const frmDetalleMantenimiento&) = delete;

    short iEditar() const { return iEditar_; }
    // A save succeeded (the window then closed with Accepted).
    bool Grabado() const { return grabado_; }

    // 0 accept, 1 cancel.
    void cmdEstandar_Click(int Index);

protected:
    frmDetalleMantenimiento(DefinicionDetalle definicion, short iEditar, frmListaMantenimiento* lista,
                            QWidget* parent);

    // The frame the instance puts its labels and fields into.
    QGroupBox* Marco() const { return marco_; }
    QPushButton* BotonAceptar() const { return cmdEstandar_[0]; }
    QPushButton* BotonCancelar() const { return cmdEstandar_[1]; }
    frmListaMantenimiento* ListaPadre() const { return lista_; }

    // Fields in tab order: the key field (disabled in modes 1-3), the data fields
    // (disabled with the whole record; `conTodo` false keeps one editable even
    // then) and the state options (disabled without a colour change).
    void RegistrarClave(QWidget* campo);
    void RegistrarCampo(QWidget* campo, bool conTodo = true);
    void RegistrarOpcion(QWidget* opcion);

    // Mode 0: the instance's defaults.
    virtual void ValoresIniciales() {}
    // Modes 1-3: reads the record whose key is the list's selected row text.
    virtual void CargarRegistro(const QString& clave) = 0;
    // The instance's checks in order; the failing one has shown its message.
    virtual bool ValidarDatos() = 0;
    // Runs the mode's statement; true on success.
    virtual bool GrabarDatos() = 0;
    // The list row after a save in mode 0 or 1.
    virtual FilaLista FilaDeCampos() const = 0;

    void BloquearControles(bool bTodo);

    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    void Form_Load();
    void ConfigurarModo();
    void ActualizarLista();
    void OrdenarTabulacion();
    void EnfocarPrimerControl();
    QString ClaveSeleccionada() const;

    DefinicionDetalle def_;
    short iEditar_;
    frmListaMantenimiento* lista_;
    bool cargado_ = false;
    bool grabado_ = false;
    QGroupBox* marco_ = nullptr;
    std::array<QPushButton*, 2> cmdEstandar_{};
    QWidget* clave_ = nullptr;
    struct Campo {
        QWidget* control;
        enum class Tipo { Clave, Dato, DatoLibre, Opcion } tipo;
    };
    std::vector<Campo> campos_;
};

// The active/inactive options of a detail window: the frame fraActivo with
// optActivo(0) "Inactivo" and optActivo(1) "Activo"; neither is set at design.
struct OpcionesEstado {
    QGroupBox* fraActivo = nullptr;
    std::array<QRadioButton*, 2> optActivo{};
};
OpcionesEstado CrearOpcionesEstado(QWidget* padre, const QString& titulo);

} // namespace teskpos
