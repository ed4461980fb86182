-- A desk whose boletas share desk "05"'s series.
INSERT OR REPLACE INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) VALUES ('02', '005', 0, 0);
