-- TeskPos back office ("logistica"), PostgreSQL 15.
--
-- The database shared by every cash desk: the masters the desks download, the
-- reference lists, the operations, parallel operations and Z snapshots the desks
-- upload, the Z1 summaries, and the advance-sale documents (invoices, receipts,
-- their lines, detractions and payments) that the advance-sale window writes.
-- The stored procedures the program calls live in procedures.sql.
--
-- Identifiers are written without quotes: PostgreSQL folds them to lower case,
-- so the program's statements may spell them in any case.
--
-- Kinds:   whole numbers -> integer; amounts -> numeric; flags -> smallint
--          (0 / 1, compared with numbers by the program, never boolean);
--          dates -> timestamp(0) (a day is a timestamp at midnight).
-- Numbers kept as text: venta01.NroDoc and pagos.NroDocPago hold six-digit
--          document numbers with their leading zeros; the program reads them
--          with CAST(... AS INT), so a CHECK keeps them numeric.
--          Operacion.cProdCode is the six-digit article code the upload writes
--          ('000120'), as Articulo.cCodArtic.
-- Columns the desks send keep the type of the desk's own column:
--          Operacion.cDocCodigo and OperacionParalela.cDocCodigo are numbers
--          (their largest value is the largest number), CabeceraZ.CodigoRep is
--          the printed code line of the Z1 report ("Código Rep. Z1: 000123").
-- Every table that the program searches by document, desk or date has an index
-- on those columns.
--
-- Making and upgrading. This file and procedures.sql make the back office on an
-- empty database, and bring one made by any earlier version of this program up to
-- date with its rows: every table, column, index and trigger is made only when it
-- is missing, and the few things an earlier version made another way are changed
-- where they stand (marked "Earlier back offices"). Run again on a current back
-- office they change nothing. Both files run in one transaction, so an upgrade
-- that stops leaves the back office as it was:
--     psql -X -1 -v ON_ERROR_STOP=1 -d teskpos_logistica -f schema.sql -f procedures.sql
-- A column that a later version adds to a table goes in an ALTER TABLE ... ADD
-- COLUMN IF NOT EXISTS after the table, never into its CREATE TABLE.

SET client_min_messages = warning;

-- Keeps dFechModi of a master row current whenever the row changes, so that the
-- next synchronisation of every desk downloads the change.
CREATE OR REPLACE FUNCTION fn_marcar_modificacion() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    NEW.dFechModi := now();
    RETURN NEW;
END;
$$;


-- ===================================================================
-- Masters downloaded by the desks
-- ===================================================================

-- Units of measure.
CREATE TABLE IF NOT EXISTS UnidadMedida (
    cUndMedid       varchar(5)   PRIMARY KEY,
    vDscUndMd       varchar(50)  NOT NULL DEFAULT '',
    vDscCrta        varchar(10)  NOT NULL DEFAULT '',
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_unidadmedida_fechcrea ON UnidadMedida (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_unidadmedida_fechmodi ON UnidadMedida (dFechModi);
CREATE OR REPLACE TRIGGER tg_unidadmedida_modi BEFORE UPDATE ON UnidadMedida
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();

-- Product lines.
CREATE TABLE IF NOT EXISTS Linea (
    cCodLinea       varchar(5)   PRIMARY KEY,
    vDscLinea       varchar(50)  NOT NULL DEFAULT ''
);

-- Suppliers.
CREATE TABLE IF NOT EXISTS Proveedor (
    cCodProve       varchar(11)  PRIMARY KEY,
    vRazSocPrv      varchar(100) NOT NULL DEFAULT ''
);

-- Articles. cCodArtic is a six-digit code whose number is the desks' product
-- code. Only articles with bFlagVenta = 1 and bFlagDesc <> 1 are sold at the
-- desks. bswCtrlStck = 1 marks an article whose stock the warehouse keeps
-- (the stock listing shows those).
CREATE TABLE IF NOT EXISTS Articulo (
    cCodArtic       varchar(6)   PRIMARY KEY CHECK (cCodArtic ~ '^[0-9]{6}$'),
    cCodCatal       varchar(20)  NOT NULL DEFAULT '',
    vDscartic       varchar(100) NOT NULL DEFAULT '',
    vDscartCt       varchar(30)  NOT NULL DEFAULT '',
    bSwActivo       smallint     NOT NULL DEFAULT 0,
    bswensamb       smallint     NOT NULL DEFAULT 0,
    bswCtrlStck     smallint     NOT NULL DEFAULT 0,
    cFlagCanje      smallint     NOT NULL DEFAULT 0,
    nPtosxItem      integer      NOT NULL DEFAULT 0,
    nFlagServ       smallint     NOT NULL DEFAULT 0,
    cUndSalida      varchar(5)   REFERENCES UnidadMedida (cUndMedid),
    cCodLinea       varchar(5)   REFERENCES Linea (cCodLinea),
    cCodProve       varchar(11)  REFERENCES Proveedor (cCodProve),
    bFlagDetracc    smallint     NOT NULL DEFAULT 0,
    bFlagVenta      smallint     NOT NULL DEFAULT 1,
    bFlagDesc       smallint     NOT NULL DEFAULT 0,
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_articulo_linea ON Articulo (cCodLinea);
CREATE INDEX IF NOT EXISTS ix_articulo_prove ON Articulo (cCodProve);
CREATE INDEX IF NOT EXISTS ix_articulo_fechcrea ON Articulo (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_articulo_fechmodi ON Articulo (dFechModi);
CREATE OR REPLACE TRIGGER tg_articulo_modi BEFORE UPDATE ON Articulo
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();

-- Price history: the entry with the largest nNumItem of an article is its
-- current sale price (IGV and service included).
CREATE TABLE IF NOT EXISTS ArticuloPrecioVenta (
    cCodArtic       varchar(6)   NOT NULL REFERENCES Articulo (cCodArtic) ON DELETE CASCADE,
    nNumItem        integer      NOT NULL,
    nPrecioVtaNew   numeric(14,4) NOT NULL DEFAULT 0,
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    PRIMARY KEY (cCodArtic, nNumItem)
);

-- Customers of the back office (the desks keep a copy keyed by cClieCode).
CREATE TABLE IF NOT EXISTS Cliente (
    cClieCode       integer      PRIMARY KEY,
    sClieApel       varchar(50)  NOT NULL DEFAULT '',
    sClieName       varchar(50)  NOT NULL DEFAULT '',
    sClieAddr       varchar(100) NOT NULL DEFAULT '',
    cDistCode       integer      NOT NULL DEFAULT 0,
    cProvCode       integer      NOT NULL DEFAULT 0,
    cDepaCode       integer      NOT NULL DEFAULT 0,
    sClieTelf       varchar(20)  NOT NULL DEFAULT '',
    sClieMail       varchar(60)  NOT NULL DEFAULT '',
    dNacmDate       timestamp(0),
    dUltTDate       timestamp(0),
    cTranCode       integer      NOT NULL DEFAULT 1,
    nPuntCant       integer      NOT NULL DEFAULT 0,
    nTickCant       integer      NOT NULL DEFAULT 0,
    sClieRout       varchar(255) NOT NULL DEFAULT '',
    sDistDesc       varchar(60)  NOT NULL DEFAULT '',
    sProvDesc       varchar(60)  NOT NULL DEFAULT '',
    sDepaDesc       varchar(60)  NOT NULL DEFAULT '',
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_cliente_fechcrea ON Cliente (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_cliente_fechmodi ON Cliente (dFechModi);
CREATE OR REPLACE TRIGGER tg_cliente_modi BEFORE UPDATE ON Cliente
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();

-- Loyalty cards (eight-digit numbers).
CREATE TABLE IF NOT EXISTS Tarjeta (
    nTarjNumb       varchar(8)   PRIMARY KEY,
    cClieCode       integer      NOT NULL REFERENCES Cliente (cClieCode),
    cTarjActi       smallint     NOT NULL DEFAULT 1,
    dEmisDate       timestamp(0),
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dFechCrea       timestamp(0) NOT NULL DEFAULT now(),
    dFechModi       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_tarjeta_cliente ON Tarjeta (cClieCode);
CREATE INDEX IF NOT EXISTS ix_tarjeta_fechcrea ON Tarjeta (dFechCrea);
CREATE INDEX IF NOT EXISTS ix_tarjeta_fechmodi ON Tarjeta (dFechModi);
CREATE OR REPLACE TRIGGER tg_tarjeta_modi BEFORE UPDATE ON Tarjeta
    FOR EACH ROW EXECUTE FUNCTION fn_marcar_modificacion();


-- ===================================================================
-- Reference lists
-- ===================================================================

-- Warehouses.
CREATE TABLE IF NOT EXISTS Almacen (
    cCodAlmac       varchar(10)   PRIMARY KEY,
    vDscAlmac       varchar(50)  NOT NULL DEFAULT ''
);

-- Parameters by code: 'IGV' (nmonto1: IGV in percent), 'DETRP' (nmonto1:
-- detraction percentage), 'DETRS' (nmonto1: factura total in soles above which
-- detraction applies), 'CTABN' (vtexto1: bank account of the detractions).
CREATE TABLE IF NOT EXISTS parametro (
    cCodParam       varchar(10)  PRIMARY KEY,
    vDscParam       varchar(100) NOT NULL DEFAULT '',
    nmonto1         numeric(14,4),
    vtexto1         varchar(100)
);

-- Forms of payment: '01' cash, '02' card, '03' withholding certificate,
-- '04' bank deposit (made by the reference rows at the end of this file).
CREATE TABLE IF NOT EXISTS tipoformapago (
    cCodTipoPago    varchar(2)   PRIMARY KEY,
    vDscTipoPago    varchar(50)  NOT NULL DEFAULT ''
);

-- Banks; '02' holds the detraction account (made by the reference rows at the
-- end of this file).
CREATE TABLE IF NOT EXISTS banco (
    cCodBanco       varchar(2)   PRIMARY KEY,
    vDscBanco       varchar(50)  NOT NULL DEFAULT ''
);

-- Credit types of the advance documents.
CREATE TABLE IF NOT EXISTS TipoCredito (
    cCodTipoCredito varchar(2)   PRIMARY KEY,
    vDscTipoCredito varchar(50)  NOT NULL DEFAULT ''
);

-- Card types of the payments (three-digit codes).
CREATE TABLE IF NOT EXISTS tipo_tarjeta (
    cod_tar         varchar(4)   PRIMARY KEY,
    descrip         varchar(50)  NOT NULL DEFAULT ''
);

-- Documents already in the current accounts: an operation whose document
-- (series, six-digit number, desk) is here is not uploaded again.
CREATE TABLE IF NOT EXISTS Cuentacte (
    nIdCuentaCte    integer      GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCodCaja        varchar(10)   NOT NULL,
    cSerieDoc       varchar(10)   NOT NULL,
    cNroDoc         varchar(10)  NOT NULL,
    cTipoDoc        varchar(2)   NOT NULL DEFAULT '',
    cClieCode       varchar(20)  NOT NULL DEFAULT '',
    nMonto          numeric(14,2) NOT NULL DEFAULT 0,
    dFechaDoc       timestamp(0) NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_cuentacte_documento ON Cuentacte (cSerieDoc, cNroDoc, cCodCaja);


-- ===================================================================
-- Operations uploaded by the desks
-- ===================================================================

-- Earlier back offices kept every desk's lines in one table (and the first ones
-- the document number as text): that table is set aside here, its name and its
-- indexes' names freed, and its rows move into the table made below.
DO $$
DECLARE
    v_nombre text;
BEGIN
    IF EXISTS (SELECT 1 FROM pg_class WHERE oid = to_regclass('operacion') AND relkind = 'r') THEN
        ALTER TABLE Operacion RENAME TO Operacion_anterior;
        FOR v_nombre IN SELECT conname FROM pg_constraint WHERE conrelid = 'operacion_anterior'::regclass LOOP
            EXECUTE format('ALTER TABLE Operacion_anterior DROP CONSTRAINT %I', v_nombre);
        END LOOP;
        FOR v_nombre IN SELECT indexrelid::regclass::text FROM pg_index WHERE indrelid = 'operacion_anterior'::regclass LOOP
            EXECUTE 'DROP INDEX ' || v_nombre;
        END LOOP;
    END IF;
END;
$$;

-- The closed sale lines of every desk (product lines only). cOperID is numbered
-- per desk: the largest cOperID of the desk plus one. cOperIdLocal is the
-- line's own cOperID at the desk: a desk's line is here at most once, so an
-- upload repeated after a failure finds it and adds nothing; spr_limpiar_caja_dia
-- clears a desk's day before it is sent again. nidZ1 is the Z1 header the row
-- is counted under: the upload of a synchronisation run writes its own header,
-- and spr_agrupar_z1 counts the rows of the header it groups (and takes the rows
-- that came without one). dFechRegistro is when the row arrived.
--
-- The table is split by desk (a hash of cCajaCodi): every desk's rows, and the
-- index entries over them, are stored apart from most other desks', so desks that
-- close and upload at the same moment do not queue for the same pages. Queries
-- by desk read one part; the others read every part through its own indexes.
CREATE TABLE IF NOT EXISTS Operacion (
    cCajaCodi           varchar(10)   NOT NULL,
    cOperID             integer       NOT NULL,
    cOperIdLocal        integer,
    cOperCode           integer       NOT NULL,
    cUserDesc           varchar(30)   NOT NULL DEFAULT '',
    nTarjNumb           varchar(8)    NOT NULL DEFAULT '',
    cAlmaCode           varchar(10)   NOT NULL DEFAULT '',
    cProdCode           varchar(6)    NOT NULL DEFAULT '',
    nProdCant           numeric(14,4) NOT NULL DEFAULT 0,
    nProdPrecUnit       numeric(14,4) NOT NULL DEFAULT 0,
    dOperFech           timestamp(0)  NOT NULL,
    cOperTipo           integer       NOT NULL DEFAULT 1,
    cOperFlagAnula      integer       NOT NULL DEFAULT 0,
    cOperCodeAnula      integer       NOT NULL DEFAULT 0,
    cOperFlagAbierto    integer       NOT NULL DEFAULT 0,
    nMontoDolares       numeric(14,4) NOT NULL DEFAULT 0,
    cFlagSincronizacion varchar(1)    NOT NULL DEFAULT '0',
    cTurnoCodi          varchar(2)    NOT NULL DEFAULT '',
    nDscto              numeric(9,4)  NOT NULL DEFAULT 0,
    nServicio           numeric(9,4)  NOT NULL DEFAULT 0,
    cCodiCLie           varchar(20)   NOT NULL DEFAULT '0',
    vDescClie           varchar(50)   NOT NULL DEFAULT '',
    cDocCodigo          integer       NOT NULL DEFAULT 0,
    cDocSerie           varchar(10)   NOT NULL DEFAULT '',
    cDocTipo            varchar(2)    NOT NULL DEFAULT '',
    cRuc                varchar(11)   NOT NULL DEFAULT '',
    iTipoCliente        integer       NOT NULL DEFAULT 0,
    -- site of the loyalty card as the desk sent it ('' or '0' when none)
    IdLocal             varchar(3)    NOT NULL DEFAULT '',
    nidZ1               integer,
    dFechRegistro       timestamp     NOT NULL DEFAULT now(),
    PRIMARY KEY (cCajaCodi, cOperID)
) PARTITION BY HASH (cCajaCodi);
DO $$
BEGIN
    FOR i IN 0..31 LOOP
        EXECUTE format('CREATE TABLE IF NOT EXISTS Operacion_%s PARTITION OF Operacion'
                       ' FOR VALUES WITH (MODULUS 32, REMAINDER %s)', lpad(i::text, 2, '0'), i);
    END LOOP;
END;
$$;
CREATE UNIQUE INDEX IF NOT EXISTS ux_operacion_caja_local ON Operacion (cCajaCodi, cOperIdLocal) WHERE cOperIdLocal IS NOT NULL;
-- A series' documents, and the top of each kind in a series of every desk (the
-- highest number, then the desk that printed it: a seek into each part); and the
-- top of each kind and series of one desk (within its part). Neither read walks a
-- desk's history. Earlier back offices kept the series' documents under
-- ix_operacion_serie (the series and the number, whatever their kind).
DROP INDEX IF EXISTS ix_operacion_serie;
CREATE INDEX IF NOT EXISTS ix_operacion_documento ON Operacion (cDocSerie, cDocTipo, cDocCodigo);
CREATE INDEX IF NOT EXISTS ix_operacion_caja_documento ON Operacion (cCajaCodi, cDocTipo, cDocSerie, cDocCodigo);
-- Inside a desk's part its rows lie in the order they arrived, which is the order
-- of their days too: the two moments are summarised per block of pages (BRIN),
-- which costs an upload nothing per row. A desk's day, or what it sent since its
-- last synchronisation, is read through these within its part.
CREATE INDEX IF NOT EXISTS ix_operacion_fecha ON Operacion USING brin (dOperFech) WITH (autosummarize = on);
CREATE INDEX IF NOT EXISTS ix_operacion_registro ON Operacion USING brin (dFechRegistro) WITH (autosummarize = on);
CREATE INDEX IF NOT EXISTS ix_operacion_z1 ON Operacion (cCajaCodi, nidZ1);
-- The rows of an earlier back office's table, each column as it is (a document
-- number kept as text becomes its number: '000058' is 58, no number is 0).
DO $$
DECLARE
    v_columnas text;
    v_valores  text;
BEGIN
    IF to_regclass('operacion_anterior') IS NULL THEN
        RETURN;
    END IF;
    SELECT string_agg(quote_ident(n.column_name), ', ' ORDER BY n.ordinal_position),
           string_agg(CASE WHEN a.data_type = n.data_type THEN quote_ident(a.column_name)
                           WHEN n.data_type = 'integer'
                           THEN format('coalesce(substring(ltrim(btrim(%I::text), ''0'') FROM ''^[0-9]{1,9}$'')::integer, 0)',
                                       a.column_name)
                           ELSE format('%I::%s', a.column_name, n.data_type) END, ', ' ORDER BY n.ordinal_position)
      INTO v_columnas, v_valores
      FROM information_schema.columns n
      JOIN information_schema.columns a ON a.table_schema = n.table_schema AND a.table_name = 'operacion_anterior'
                                       AND a.column_name = n.column_name
     WHERE n.table_schema = current_schema() AND n.table_name = 'operacion';
    EXECUTE format('INSERT INTO Operacion (%s) SELECT %s FROM Operacion_anterior', v_columnas, v_valores);
    DROP TABLE Operacion_anterior;
END;
$$;

-- The closed parallel operations (O/C, N/C, PADE, PADV, LIQPAD) of every desk,
-- under the desk's own cOperCode. The upload adds an operation only when the
-- desk has none of that code here; rows sent before that rule may repeat a
-- (desk, code), which the readers take once.
CREATE TABLE IF NOT EXISTS OperacionParalela (
    nIdOperacionParalela integer      GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi           varchar(10)   NOT NULL,
    cOperCode           integer       NOT NULL,
    cOperTipo           integer       NOT NULL,
    dOperFech           timestamp(0)  NOT NULL,
    nTarjNumb           varchar(8)    NOT NULL DEFAULT '',
    nMoneda             integer       NOT NULL DEFAULT 1,
    nMontoSoles         numeric(14,4) NOT NULL DEFAULT 0,
    nMontoDolares       numeric(14,4) NOT NULL DEFAULT 0,
    nEfectivoSoles      numeric(14,4) NOT NULL DEFAULT 0,
    nVueltoSoles        numeric(14,4) NOT NULL DEFAULT 0,
    sGlosa              varchar(200)  NOT NULL DEFAULT '',
    cEstado             varchar(1)    NOT NULL DEFAULT '1',
    cFlagSincronizacion varchar(1)    NOT NULL DEFAULT '0',
    cTurnoCodi          varchar(2)    NOT NULL DEFAULT '',
    cUserDesc           varchar(30)   NOT NULL DEFAULT '',
    cOperCodeRela       integer       NOT NULL DEFAULT 0,
    cOperCodeAnul       integer       NOT NULL DEFAULT 0,
    cCodiCLie           varchar(20)   NOT NULL DEFAULT '0',
    vDescClie           varchar(50)   NOT NULL DEFAULT '',
    iTipoCliente        integer       NOT NULL DEFAULT 0,
    cDocCodigo          integer       NOT NULL DEFAULT 0,
    cDocSerie           varchar(10)   NOT NULL DEFAULT '',
    cDocTipo            varchar(2)    NOT NULL DEFAULT '',
    nidZ1               integer,
    dFechRegistro       timestamp     NOT NULL DEFAULT now()
);
-- Earlier back offices kept the document number as text: it becomes its number
-- ('000058' is 58, no number is 0).
DO $$
BEGIN
    IF (SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema()
           AND table_name = 'operacionparalela' AND column_name = 'cdoccodigo') <> 'integer' THEN
        ALTER TABLE OperacionParalela
            ALTER COLUMN cDocCodigo DROP DEFAULT,
            ALTER COLUMN cDocCodigo TYPE integer
                USING coalesce(substring(ltrim(btrim(cDocCodigo), '0') FROM '^[0-9]{1,9}$')::integer, 0),
            ALTER COLUMN cDocCodigo SET DEFAULT 0;
    END IF;
END;
$$;
CREATE INDEX IF NOT EXISTS ix_operacionparalela_codigo ON OperacionParalela (cCajaCodi, cOperCode);
-- The top of each series and kind of one desk (its history is never walked: the
-- reconciliation of its numbers seeks from one to the next). Earlier back offices
-- kept the desk's series alone (ix_operacionparalela_serie).
DROP INDEX IF EXISTS ix_operacionparalela_serie;
CREATE INDEX IF NOT EXISTS ix_operacionparalela_caja_documento
    ON OperacionParalela (cCajaCodi, cDocSerie, cDocTipo, cDocCodigo);
-- The highest number of a kind in a series, of every desk (a desk numbering).
CREATE INDEX IF NOT EXISTS ix_operacionparalela_documento ON OperacionParalela (cDocTipo, cDocSerie, cDocCodigo);
CREATE INDEX IF NOT EXISTS ix_operacionparalela_fecha ON OperacionParalela (dOperFech);
CREATE INDEX IF NOT EXISTS ix_operacionparalela_caja_fecha ON OperacionParalela (cCajaCodi, dOperFech);
CREATE INDEX IF NOT EXISTS ix_operacionparalela_rela ON OperacionParalela (cOperCodeRela);
CREATE INDEX IF NOT EXISTS ix_operacionparalela_registro ON OperacionParalela (cCajaCodi, dFechRegistro);
CREATE INDEX IF NOT EXISTS ix_operacionparalela_sin_z1 ON OperacionParalela (cCajaCodi) WHERE nidZ1 IS NULL;

-- The product lines of the uploaded parallel operations; the upload deletes the
-- lines of (desk, code) and inserts them again.
CREATE TABLE IF NOT EXISTS OperacionParalelaProducto (
    nIdOperacionParalelaProducto integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi           varchar(10)   NOT NULL,
    cOperCode           integer       NOT NULL,
    cAlmaCode           varchar(10)   NOT NULL DEFAULT '',
    cProdCode           varchar(6)    NOT NULL DEFAULT '',
    nProdCant           numeric(14,4) NOT NULL DEFAULT 0,
    nProdPrecUnit       numeric(14,4) NOT NULL DEFAULT 0,
    nDscto              numeric(9,4)  NOT NULL DEFAULT 0,
    nServicio           numeric(9,4)  NOT NULL DEFAULT 0,
    nItem               integer       NOT NULL DEFAULT 0,
    cSupervisor         varchar(30)   NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS ix_operacionparalelaproducto_codigo ON OperacionParalelaProducto (cCajaCodi, cOperCode);

-- The Z snapshots of the desks, one header per (IdZ, Caja); obs is set to
-- 'Ya existe registro' when a desk sends a header that is already here.
CREATE TABLE IF NOT EXISTS CabeceraZ (
    IdZ             integer       NOT NULL,
    Caja            varchar(10)   NOT NULL,
    CantidadTotal   numeric(14,4) NOT NULL DEFAULT 0,
    MontoTotal      numeric(14,4) NOT NULL DEFAULT 0,
    Fecha           timestamp(0),
    RangoTKBOL      varchar(100)  NOT NULL DEFAULT '',
    RangoTKFAC      varchar(100)  NOT NULL DEFAULT '',
    CodigoRep       varchar(40),
    cOperIdIni      integer,
    cOperIdFin      integer,
    cOperIdPIni     integer,
    cOperIdPFin     integer,
    obs             varchar(100),
    dFechRegistro   timestamp     NOT NULL DEFAULT now(),
    PRIMARY KEY (IdZ, Caja)
);
CREATE INDEX IF NOT EXISTS ix_cabeceraz_caja_fecha ON CabeceraZ (Caja, Fecha);
-- The closing's Z report (the desk's main printer): its number and the
-- accumulated total it printed; the Z1's accumulated total (its number is in
-- CodigoRep). A desk put back from an older copy takes its counters from here.
-- Null on snapshots sent by earlier versions.
ALTER TABLE CabeceraZ ADD COLUMN IF NOT EXISTS nCodigoZ integer;
ALTER TABLE CabeceraZ ADD COLUMN IF NOT EXISTS nAcumuladoZ numeric(16,2);
ALTER TABLE CabeceraZ ADD COLUMN IF NOT EXISTS nAcumuladoZ1 numeric(16,2);
-- Both printers' print correlatives when the period closed.
ALTER TABLE CabeceraZ ADD COLUMN IF NOT EXISTS nCorrelativo1 integer;
ALTER TABLE CabeceraZ ADD COLUMN IF NOT EXISTS nCorrelativo2 integer;
-- Earlier back offices kept the report's code as a number: it becomes its text.
DO $$
BEGIN
    IF (SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema()
           AND table_name = 'cabeceraz' AND column_name = 'codigorep') = 'integer' THEN
        ALTER TABLE CabeceraZ ALTER COLUMN CodigoRep TYPE varchar(40) USING CodigoRep::text;
    END IF;
END;
$$;

CREATE TABLE IF NOT EXISTS DetalleZ (
    IdZ             integer       NOT NULL,
    Caja            varchar(10)   NOT NULL,
    nItem           integer       NOT NULL,
    CodProd         integer       NOT NULL,
    DscProd         varchar(100)  NOT NULL DEFAULT '',
    Cantidad        numeric(14,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdZ, Caja, nItem),
    FOREIGN KEY (IdZ, Caja) REFERENCES CabeceraZ (IdZ, Caja) ON DELETE CASCADE
);


-- ===================================================================
-- Z1 summaries
-- ===================================================================

-- Header of a Z1 summary, made by spr_insertar_cabecera_z1. nTipo is the kind
-- asked for: -1 the summary of a Z closing, -2 a synchronisation run.
-- nidEstado starts at the kind; the end of the Z closing sets -1 to 0 and
-- spr_agrupar_z1 sets -2 to 0 once the header is grouped. The totals are
-- written by spr_promediar_montos_z1.
CREATE TABLE IF NOT EXISTS TCABECERAZ1 (
    nidZ1           integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi       varchar(10)   NOT NULL,
    nTipo           integer       NOT NULL,
    nidEstado       integer       NOT NULL,
    dFechCrea       timestamp(0)  NOT NULL DEFAULT now(),
    dFechProceso    timestamp(0),
    nLineas         integer       NOT NULL DEFAULT 0,
    nCantTotal      numeric(14,4) NOT NULL DEFAULT 0,
    nMontoTotal     numeric(14,4) NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_tcabeceraz1_caja ON TCABECERAZ1 (cCajaCodi, dFechCrea);
-- The desk's own key of a closing's summary (a summary sent again after a stop
-- finds its header instead of making a second one).
ALTER TABLE TCABECERAZ1 ADD COLUMN IF NOT EXISTS cClave varchar(60);
CREATE UNIQUE INDEX IF NOT EXISTS ux_tcabeceraz1_clave ON TCABECERAZ1 (cCajaCodi, cClave) WHERE cClave IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_tcabeceraz1_estado ON TCABECERAZ1 (nidEstado);

-- One line per desk, day, warehouse, document kind and product: quantity and
-- amount (after the line percentages); nPrecioPromedio = nMonto / nProdCant.
CREATE TABLE IF NOT EXISTS TDETALLEZ1 (
    nidDetalleZ1    integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    nidZ1           integer       NOT NULL REFERENCES TCABECERAZ1 (nidZ1) ON DELETE CASCADE,
    cCajaCodi       varchar(10)   NOT NULL,
    dOperFech       timestamp(0)  NOT NULL,
    cAlmaCode       varchar(10)   NOT NULL DEFAULT '',
    cDocTipo        varchar(2)    NOT NULL DEFAULT '',
    cProdCode       varchar(10)   NOT NULL,
    nProdCant       numeric(14,4) NOT NULL DEFAULT 0,
    nMonto          numeric(14,4) NOT NULL DEFAULT 0,
    nPrecioPromedio numeric(14,4)
);
CREATE INDEX IF NOT EXISTS ix_tdetallez1_cabecera ON TDETALLEZ1 (nidZ1);
CREATE INDEX IF NOT EXISTS ix_tdetallez1_caja_fecha ON TDETALLEZ1 (cCajaCodi, dOperFech);


-- ===================================================================
-- Bookkeeping of the back office
-- ===================================================================

-- One row per login at a desk (sp_inserta_seguimiento).
CREATE TABLE IF NOT EXISTS SeguimientoUsuario (
    nIdSeguimiento  integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    sUserDesc       varchar(30)   NOT NULL,
    sUserApel       varchar(50)   NOT NULL DEFAULT '',
    sUserName       varchar(50)   NOT NULL DEFAULT '',
    cCajaCodi       varchar(10)   NOT NULL DEFAULT '',
    dFechIngreso    timestamp(0)  NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_seguimientousuario_caja ON SeguimientoUsuario (cCajaCodi, dFechIngreso);

-- One row per finished upload of a desk (spr_inserta_sincronizacion), with the
-- number of rows the desk sent since its previous one.
CREATE TABLE IF NOT EXISTS SincronizacionCaja (
    nIdSincronizacion integer     GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCajaCodi       varchar(10)   NOT NULL,
    dFechSincro     timestamp     NOT NULL DEFAULT now(),
    nOperaciones    integer       NOT NULL DEFAULT 0,
    nOperacionesParalelas integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_sincronizacioncaja_caja ON SincronizacionCaja (cCajaCodi, dFechSincro);

-- Warehouse entries and exits other than sales (purchases, transfers, counts):
-- cTipoMov 'I' adds nCantidad to the stock, 'S' takes it away.
CREATE TABLE IF NOT EXISTS MovimientoAlmacen (
    nIdMovimiento   integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cCodAlmac       varchar(10)   NOT NULL REFERENCES Almacen (cCodAlmac),
    cCodArtic       varchar(6)    NOT NULL REFERENCES Articulo (cCodArtic),
    dFecha          timestamp(0)  NOT NULL DEFAULT now(),
    cTipoMov        varchar(1)    NOT NULL CHECK (cTipoMov IN ('I', 'S')),
    nCantidad       numeric(14,4) NOT NULL CHECK (nCantidad >= 0),
    sGlosa          varchar(200)  NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS ix_movimientoalmacen_articulo ON MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha);

-- Sales movements per day, desk, warehouse and article, rebuilt from the
-- uploaded operations by KVBVARUMOVIVNTA_REPROCESA (one day) and by
-- spr_inserta_sincronizacion (the days a desk has just sent). The stock
-- listing takes the sales out of the warehouse from here.
CREATE TABLE IF NOT EXISTS MovimientoVenta (
    dFecha          date          NOT NULL,
    cCajaCodi       varchar(10)   NOT NULL,
    cAlmaCode       varchar(10)   NOT NULL,
    cCodArtic       varchar(6)    NOT NULL,
    nCantidad       numeric(14,4) NOT NULL DEFAULT 0,
    nMonto          numeric(14,4) NOT NULL DEFAULT 0,
    dFechProceso    timestamp     NOT NULL DEFAULT now(),
    PRIMARY KEY (dFecha, cCajaCodi, cAlmaCode, cCodArtic)
);
CREATE INDEX IF NOT EXISTS ix_movimientoventa_articulo ON MovimientoVenta (cAlmaCode, cCodArtic, dFecha);

-- The reconciliation of a desk's register writes one row per difference found:
-- the day as 'yyyyMMdd', a subject and a body (inserted without a column list,
-- so these three columns come first).
CREATE TABLE IF NOT EXISTS MsgErrorRegistroVentas (
    cFecha          varchar(8)    NOT NULL,
    sAsunto         varchar(200)  NOT NULL DEFAULT '',
    sMensaje        varchar(2000) NOT NULL DEFAULT '',
    dRegistro       timestamp     NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS ix_msgerrorregistroventas_fecha ON MsgErrorRegistroVentas (cFecha);

-- Mail handed to sp_send_cdosysmail, kept until the mail service of the back
-- office sends it (dEnvio set then).
CREATE TABLE IF NOT EXISTS ColaCorreo (
    nIdCorreo       integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    sRemitente      varchar(200)  NOT NULL,
    sDestinatarios  varchar(1000) NOT NULL,
    sAsunto         varchar(200)  NOT NULL DEFAULT '',
    sCuerpo         varchar(4000) NOT NULL DEFAULT '',
    dRegistro       timestamp     NOT NULL DEFAULT now(),
    dEnvio          timestamp
);


-- ===================================================================
-- Advance-sale documents
-- ===================================================================

-- Header of a sales document: the advance invoices (TipoDoc '01', FADE) and
-- receipts ('02', BADE) of the advance-sale window, and the desks' own
-- facturas and boletas. cCodVta is the largest code plus one. A document
-- number is unique within its kind and series. FechaAnulacion is empty while
-- the document is live; bLiquidado turns 1 when it is liquidated.
CREATE TABLE IF NOT EXISTS venta01 (
    cCodVta         integer       PRIMARY KEY,
    TipoDoc         varchar(2)    NOT NULL,
    cSerieDoc       varchar(10)   NOT NULL,
    NroDoc          varchar(10)   NOT NULL CHECK (NroDoc ~ '^ *[0-9]+ *$'),
    cCodCaja        varchar(10)   NOT NULL DEFAULT '',
    cClienteCode    varchar(20)   NOT NULL DEFAULT '',
    IdLocal         integer,
    DscCliente      varchar(100)  NOT NULL DEFAULT '',
    NroRuc          varchar(15)   NOT NULL DEFAULT '',
    ValorVta        numeric(14,2) NOT NULL DEFAULT 0,
    Igv             numeric(14,2) NOT NULL DEFAULT 0,
    Serv            numeric(14,2) NOT NULL DEFAULT 0,
    TotVta          numeric(14,2) NOT NULL DEFAULT 0,
    nPorcIGV        numeric(8,4)  NOT NULL DEFAULT 0,
    TotVtaUSD       numeric(14,2) NOT NULL DEFAULT 0,
    cCodMoneda      varchar(1)    NOT NULL DEFAULT 'N',
    nTipoCambio     numeric(10,4) NOT NULL DEFAULT 0,
    cCodTipoCredito varchar(2),
    fechaemision    timestamp(0),
    FechaAnulacion  timestamp(0),
    FechaVencimiento timestamp(0),
    cCodCabVtaRef   varchar(10),
    bTieneDetraccion smallint     NOT NULL DEFAULT 0,
    bLiquidado      smallint      NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_venta01_documento ON venta01 (TipoDoc, cSerieDoc, NroDoc);
CREATE INDEX IF NOT EXISTS ix_venta01_serie ON venta01 (cSerieDoc, NroDoc);
CREATE INDEX IF NOT EXISTS ix_venta01_caja ON venta01 (cCodCaja, TipoDoc);
CREATE INDEX IF NOT EXISTS ix_venta01_emision ON venta01 (fechaemision);
CREATE INDEX IF NOT EXISTS ix_venta01_cliente ON venta01 (cClienteCode, IdLocal);
CREATE INDEX IF NOT EXISTS ix_venta01_pendientes ON venta01 (TipoDoc) WHERE FechaAnulacion IS NULL AND bLiquidado = 0;

-- Lines of a venta01 document.
CREATE TABLE IF NOT EXISTS venta02 (
    cCodVta         integer       NOT NULL REFERENCES venta01 (cCodVta) ON DELETE CASCADE,
    NroItem         integer       NOT NULL,
    cCodArtic       varchar(6)    NOT NULL DEFAULT '',
    sProdDscCrta    varchar(50)   NOT NULL DEFAULT '',
    nPrecioOrig     numeric(14,4) NOT NULL DEFAULT 0,
    nQtdVendida     numeric(14,4) NOT NULL DEFAULT 0,
    nDescuento      numeric(9,4)  NOT NULL DEFAULT 0,
    nServicio       numeric(9,4)  NOT NULL DEFAULT 0,
    PRIMARY KEY (cCodVta, NroItem)
);

-- Detraction of a factura: 'P' pending, 'C' paid.
CREATE TABLE IF NOT EXISTS Detraccion (
    SerieDoc        varchar(10)   NOT NULL,
    NroDoc          varchar(10)   NOT NULL,
    MontoDetracc    numeric(14,2) NOT NULL DEFAULT 0,
    PorcDetracc     numeric(8,4)  NOT NULL DEFAULT 0,
    Estado          varchar(1)    NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'C')),
    Observaciones   varchar(200),
    PRIMARY KEY (SerieDoc, NroDoc)
);

-- Payments on account of advance documents, each with a payment document of its
-- own (PADE or PADV series and six-digit number). NroItem numbers the payments
-- of the paid document. Amounts are in the payment's currency Moneda ('N'
-- soles, 'E' dollars) at the rate nTipoCambio. FechaAnulacion is empty while
-- the payment is live.
CREATE TABLE IF NOT EXISTS pagos (
    IDPAGO          integer       GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    cSerieDocPago   varchar(10)   NOT NULL DEFAULT '',
    NroDocPago      varchar(10)   NOT NULL CHECK (NroDocPago ~ '^ *[0-9]+ *$'),
    TipoDoc         varchar(2)    NOT NULL,
    cSerieDoc       varchar(10)   NOT NULL,
    NroDoc          varchar(10)   NOT NULL,
    NroItem         integer       NOT NULL DEFAULT 1,
    FormaPago       varchar(2)    NOT NULL,
    FechaPago       timestamp(0),
    Monto           numeric(14,2) NOT NULL DEFAULT 0,
    Moneda          varchar(1)    NOT NULL DEFAULT 'N',
    nTipoCambio     numeric(10,4) NOT NULL DEFAULT 0,
    IdTarjeta       varchar(4),
    IdBanco         varchar(2),
    NroCtaBancaria  varchar(30),
    NroOperacion    varchar(30),
    NroCertificadoRetencion varchar(30),
    NroDepositoDetraccion varchar(30),
    cClieCode       integer,
    idLocal         integer,
    bEsPagoDetraccion smallint    NOT NULL DEFAULT 0,
    FechaAnulacion  timestamp(0)
);
-- A document's payments, voided ones too: its next item number (read on every
-- payment) and its live payments (the payments tab, the current accounts, the
-- void), a voided payment left out on its row.
CREATE INDEX IF NOT EXISTS ix_pagos_documento ON pagos (TipoDoc, cSerieDoc, NroDoc);
CREATE INDEX IF NOT EXISTS ix_pagos_serie_doc ON pagos (cSerieDoc, NroDoc);
CREATE INDEX IF NOT EXISTS ix_pagos_pago ON pagos (cSerieDocPago, NroDocPago);
CREATE INDEX IF NOT EXISTS ix_pagos_cliente ON pagos (cClieCode, idLocal);
CREATE INDEX IF NOT EXISTS ix_pagos_fecha ON pagos (FechaPago);

-- Advance documents issued by the desks (the advance-sale window). Two desks
-- issuing at once never share a sale code (the primary key of venta01) or a
-- document (ux_venta01_documento): the second insert gives way and is taken
-- again. The numbering of each document reads the top of its kind and series
-- (and the desk that holds it): this index serves it.
DROP INDEX IF EXISTS ix_venta01_numero;
CREATE INDEX IF NOT EXISTS ix_venta01_serie_numero ON venta01 (TipoDoc, cSerieDoc, (CAST(NroDoc AS integer)));

-- The liquidation of an advance document (a LIQPAD of the advance-sale window):
-- the desk and the local operation code of the LIQPAD that marked the document
-- liquidated (bLiquidado 1). The desk's mark is written once: the pending work of
-- a mark owed after the desk's commit finds its own mark here, and a document
-- another desk liquidated is told apart.
ALTER TABLE venta01 ADD COLUMN IF NOT EXISTS cCajaLiquidacion varchar(10);
ALTER TABLE venta01 ADD COLUMN IF NOT EXISTS cOperCodeLiquidacion integer;
-- A desk's largest liquidation code (its parallel codes continue above it).
CREATE INDEX IF NOT EXISTS ix_venta01_liquidacion ON venta01 (cCajaLiquidacion, cOperCodeLiquidacion)
    WHERE cCajaLiquidacion IS NOT NULL;

-- Where the issuing desk's X and Z count an advance document (its IGV): the
-- desk's period it was issued in, named by the desk's watermark of that period
-- (its Configuracion.cOperId: each closing stores a larger one, so the open
-- period's documents are the desk's at or above its own), the turn, and the
-- moment on the desk's clock (the reports of a typed date). Written with the
-- document, also when its rows reach the back office later than it was issued.
-- Null on the rows earlier versions wrote: the desk's first X or Z gives each of
-- its own one (the open period's, or -1 for the periods closed before).
ALTER TABLE venta01 ADD COLUMN IF NOT EXISTS cOperIdPeriodo integer;
ALTER TABLE venta01 ADD COLUMN IF NOT EXISTS cTurnoCodi varchar(2);
ALTER TABLE venta01 ADD COLUMN IF NOT EXISTS dOperFech timestamp(0);
-- A desk's documents of its open period, and those still without one.
CREATE INDEX IF NOT EXISTS ix_venta01_periodo ON venta01 (cCodCaja, cOperIdPeriodo);
-- A desk's documents of a day.
CREATE INDEX IF NOT EXISTS ix_venta01_momento ON venta01 (cCodCaja, dOperFech);
-- The desk's Z that counted the document's IGV: the IdZ of its snapshot
-- (CabeceraZ (nIdZ, cCodCaja)), 0 for a Z of a version that did not mark it; Null
-- while no Z counted it (the desk's next closing counts it). The desk writes it
-- once its Z's snapshot is here (core/anticipos_contados.h).
ALTER TABLE venta01 ADD COLUMN IF NOT EXISTS nIdZ integer;
-- A desk's documents no Z counted yet.
CREATE INDEX IF NOT EXISTS ix_venta01_sin_z ON venta01 (cCodCaja) WHERE nIdZ IS NULL;

-- The payments tab's own keys on pagos (added to the table above):
--  * the desk that recorded a payment and its local operation code
--    (cCajaCodi, cOperCode): the desk writes its payment here once, and a second
--    attempt after a stop or a failure finds it instead of writing it again;
--  * two payments never share a document number within their series (the number
--    compared by its value), a voided one included: a number once written is never
--    written again. Two desks that numbered the same payment at the same moment
--    cannot both record it, and a desk whose payment reaches the back office late
--    finds its number taken (live or voided) and takes the next free one
--    (ux_pagos_numero, made below with the column it needs).
ALTER TABLE pagos ADD COLUMN IF NOT EXISTS cCajaCodi varchar(10);
ALTER TABLE pagos ADD COLUMN IF NOT EXISTS cOperCode integer;
CREATE UNIQUE INDEX IF NOT EXISTS ux_pagos_operacion_caja ON pagos (cCajaCodi, cOperCode) WHERE cOperCode IS NOT NULL;
-- The last number of a series, voided payments included (a voided number is
-- never given again), is read from the end of this index on every payment. Without
-- it the read scans the series, and a desk's prepared read is planned again for
-- each payment where other desks' series hold thousands of payments.
CREATE INDEX IF NOT EXISTS ix_pagos_numero_serie ON pagos (cSerieDocPago, (CAST(btrim(NroDocPago) AS bigint)));

-- Each payment's figures in soles and in dollars: the amount in its own currency,
-- the other one at its own rate rounded to the cent, each payment on its own (the
-- rule the desks count balances by: vSaldoDocumento, the payments tab, the
-- current accounts). Kept with the row, so that the balances of every document
-- add them up without working them out again for each payment.
ALTER TABLE pagos ADD COLUMN IF NOT EXISTS nPagSol numeric(16,2) GENERATED ALWAYS AS
    (CASE WHEN Moneda = 'N' THEN Monto ELSE round(Monto * nTipoCambio, 2) END) STORED;
ALTER TABLE pagos ADD COLUMN IF NOT EXISTS nPagUSD numeric(16,2) GENERATED ALWAYS AS
    (CASE WHEN Moneda = 'N' THEN coalesce(round(Monto / nullif(nTipoCambio, 0), 2), 0) ELSE Monto END) STORED;

-- The payment number's key. Earlier back offices kept the numbers apart among
-- live payments only (or not at all), so a number may be there twice: a voided
-- payment and a later one under its number. Every row is kept as it is; one row of
-- each such number (the live one, else the first) keeps the number, the others are
-- marked bNumeroRepetido 1, left out of the key and named by the upgrade (a
-- warning, at every upgrade while they are there) to be settled by hand. No
-- payment written from now on is marked.
ALTER TABLE pagos ADD COLUMN IF NOT EXISTS bNumeroRepetido smallint NOT NULL DEFAULT 0;
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'ux_pagos_numero'
                  AND indexdef LIKE '%bnumerorepetido%') THEN
        RETURN;
    END IF;
    UPDATE pagos p SET bNumeroRepetido = 1
      FROM (SELECT IDPAGO, row_number() OVER (PARTITION BY cSerieDocPago, CAST(btrim(NroDocPago) AS bigint)
                                              ORDER BY (FechaAnulacion IS NULL) DESC, IDPAGO) AS orden
              FROM pagos) r
     WHERE r.IDPAGO = p.IDPAGO AND r.orden > 1 AND p.bNumeroRepetido = 0;
    DROP INDEX IF EXISTS ux_pagos_numero;
END;
$$;
CREATE UNIQUE INDEX IF NOT EXISTS ux_pagos_numero ON pagos (cSerieDocPago, (CAST(btrim(NroDocPago) AS bigint)))
    WHERE bNumeroRepetido = 0;
DO $$
DECLARE
    v_repetidos text;
BEGIN
    SELECT string_agg(DISTINCT format('%s-%s', btrim(cSerieDocPago), btrim(NroDocPago)), ', '
                      ORDER BY format('%s-%s', btrim(cSerieDocPago), btrim(NroDocPago)))
      INTO v_repetidos
      FROM pagos WHERE bNumeroRepetido <> 0;
    IF v_repetidos IS NOT NULL THEN
        RAISE WARNING 'Pagos con un numero que otro pago ya tenia: %. Se conservan marcados con bNumeroRepetido = 1 hasta que se corrijan.',
                      v_repetidos;
    END IF;
END;
$$;

-- Earlier back offices added up the documents' payments from an index of the
-- live payments with their figures; the sums are kept below now, and
-- ix_pagos_documento serves every read of a document's payments.
DROP INDEX IF EXISTS ix_pagos_vivos_documento;

-- The live payments of each document added up: their figures in soles and in
-- dollars and how many they are, kept in step with pagos by the triggers below,
-- in the transaction that writes the payments. The current accounts read every
-- document's sums from here instead of adding up every payment each time the
-- window opens. A document without a row has no live payment; a row whose
-- payments were all voided holds zeros. Each recording writes one payment, so two
-- desks paying different documents never wait for each other here, and two paying
-- the same document already wait for each other on the document's lock.
CREATE TABLE IF NOT EXISTS PagosDocumento (
    TipoDoc   varchar(2)    NOT NULL,
    cSerieDoc varchar(10)   NOT NULL,
    NroDoc    varchar(10)   NOT NULL,
    nPagSol   numeric(16,2) NOT NULL DEFAULT 0,
    nPagUSD   numeric(16,2) NOT NULL DEFAULT 0,
    nPagos    bigint        NOT NULL DEFAULT 0,
    PRIMARY KEY (TipoDoc, cSerieDoc, NroDoc)
);

-- Adds a change to one document's sums (its row made when it has none).
CREATE OR REPLACE FUNCTION fn_sumar_pagos_a_documento(p_tipodoc varchar, p_serie varchar, p_nrodoc varchar, p_sol numeric,
                                           p_usd numeric, p_pagos bigint) RETURNS void LANGUAGE sql AS $$
    INSERT INTO PagosDocumento AS s (TipoDoc, cSerieDoc, NroDoc, nPagSol, nPagUSD, nPagos)
    VALUES (p_tipodoc, p_serie, p_nrodoc, p_sol, p_usd, p_pagos)
        ON CONFLICT (TipoDoc, cSerieDoc, NroDoc) DO UPDATE
       SET nPagSol = s.nPagSol + EXCLUDED.nPagSol, nPagUSD = s.nPagUSD + EXCLUDED.nPagUSD,
           nPagos = s.nPagos + EXCLUDED.nPagos
$$;

-- What a statement on pagos changed, added to the sums: its new live rows count,
-- its old live rows are taken away (a payment voided, restored, moved to another
-- document or deleted), grouped by document and applied in the order of the
-- documents (two statements of many rows take the sums' rows in one order); a
-- document whose sums do not change (another column changed) is not touched.
CREATE OR REPLACE FUNCTION fn_sumar_pagos_documento() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        DELETE FROM PagosDocumento;
    ELSIF TG_OP = 'INSERT' THEN
        PERFORM fn_sumar_pagos_a_documento(c.TipoDoc, c.cSerieDoc, c.NroDoc, c.nPagSol, c.nPagUSD, c.nPagos)
           FROM (SELECT n.TipoDoc, n.cSerieDoc, n.NroDoc, sum(n.nPagSol) AS nPagSol, sum(n.nPagUSD) AS nPagUSD,
                        count(*) AS nPagos
                   FROM nuevos n
                  WHERE n.FechaAnulacion IS NULL
                  GROUP BY n.TipoDoc, n.cSerieDoc, n.NroDoc
                  ORDER BY n.TipoDoc, n.cSerieDoc, n.NroDoc) c;
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM fn_sumar_pagos_a_documento(c.TipoDoc, c.cSerieDoc, c.NroDoc, -c.nPagSol, -c.nPagUSD, -c.nPagos)
           FROM (SELECT o.TipoDoc, o.cSerieDoc, o.NroDoc, sum(o.nPagSol) AS nPagSol, sum(o.nPagUSD) AS nPagUSD,
                        count(*) AS nPagos
                   FROM viejos o
                  WHERE o.FechaAnulacion IS NULL
                  GROUP BY o.TipoDoc, o.cSerieDoc, o.NroDoc
                  ORDER BY o.TipoDoc, o.cSerieDoc, o.NroDoc) c;
    ELSE
        PERFORM fn_sumar_pagos_a_documento(c.TipoDoc, c.cSerieDoc, c.NroDoc, c.nPagSol, c.nPagUSD, c.nPagos)
           FROM (SELECT x.TipoDoc, x.cSerieDoc, x.NroDoc, sum(x.nPagSol) AS nPagSol, sum(x.nPagUSD) AS nPagUSD,
                        sum(x.nPagos) AS nPagos
                   FROM (SELECT o.TipoDoc, o.cSerieDoc, o.NroDoc, -o.nPagSol AS nPagSol, -o.nPagUSD AS nPagUSD,
                                -1 AS nPagos
                           FROM viejos o
                          WHERE o.FechaAnulacion IS NULL
                         UNION ALL
                         SELECT n.TipoDoc, n.cSerieDoc, n.NroDoc, n.nPagSol, n.nPagUSD, 1
                           FROM nuevos n
                          WHERE n.FechaAnulacion IS NULL) x
                  GROUP BY x.TipoDoc, x.cSerieDoc, x.NroDoc
                 HAVING sum(x.nPagSol) <> 0 OR sum(x.nPagUSD) <> 0 OR sum(x.nPagos) <> 0
                  ORDER BY x.TipoDoc, x.cSerieDoc, x.NroDoc) c;
    END IF;
    RETURN NULL;
END
$$;
-- Earlier back offices kept no sums: where the triggers are not there yet, the
-- sums are added up from the payments, with the payments locked against writes
-- until the triggers below are made in the same transaction.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = 'pagos'::regclass AND tgname = 'tg_pagos_suma_alta') THEN
        LOCK TABLE pagos IN SHARE ROW EXCLUSIVE MODE;
        DELETE FROM PagosDocumento;
        INSERT INTO PagosDocumento (TipoDoc, cSerieDoc, NroDoc, nPagSol, nPagUSD, nPagos)
        SELECT p.TipoDoc, p.cSerieDoc, p.NroDoc, sum(p.nPagSol), sum(p.nPagUSD), count(*)
          FROM pagos p
         WHERE p.FechaAnulacion IS NULL
         GROUP BY p.TipoDoc, p.cSerieDoc, p.NroDoc;
    END IF;
END;
$$;
CREATE OR REPLACE TRIGGER tg_pagos_suma_alta AFTER INSERT ON pagos REFERENCING NEW TABLE AS nuevos
    FOR EACH STATEMENT EXECUTE FUNCTION fn_sumar_pagos_documento();
CREATE OR REPLACE TRIGGER tg_pagos_suma_cambio AFTER UPDATE ON pagos REFERENCING OLD TABLE AS viejos NEW TABLE AS nuevos
    FOR EACH STATEMENT EXECUTE FUNCTION fn_sumar_pagos_documento();
CREATE OR REPLACE TRIGGER tg_pagos_suma_baja AFTER DELETE ON pagos REFERENCING OLD TABLE AS viejos
    FOR EACH STATEMENT EXECUTE FUNCTION fn_sumar_pagos_documento();
CREATE OR REPLACE TRIGGER tg_pagos_suma_vaciado AFTER TRUNCATE ON pagos
    FOR EACH STATEMENT EXECUTE FUNCTION fn_sumar_pagos_documento();


-- ===================================================================
-- Reference rows
-- ===================================================================

-- The codes the program itself gives a meaning to, made where they are missing; a
-- back office that has them already keeps its own (a description changed stays
-- changed). The park's own lists (credit types, the other banks, card types) are
-- the park's rows, made as the README says.

-- The four forms of payment the payments on account record: '01' cash (a PADE),
-- '02' card, '03' withholding certificate and '04' bank deposit (each a PADV).
INSERT INTO tipoformapago (cCodTipoPago, vDscTipoPago) VALUES
('01', 'EFECTIVO'),
('02', 'TARJETA'),
('03', 'CERTIFICADO DE RETENCION'),
('04', 'DEPOSITO BANCARIO')
ON CONFLICT DO NOTHING;

-- Bank '02' is the bank of the detraction account: a deposit to it is the
-- detraction's deposit.
INSERT INTO banco (cCodBanco, vDscBanco) VALUES
('02', 'BANCO DE LA NACION')
ON CONFLICT DO NOTHING;
