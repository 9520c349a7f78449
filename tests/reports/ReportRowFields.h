#pragma once

#include "platform/data/Field.h"

#include <QList>

// The columns of the report statement's rows that the layout reads, typed as
// the session's map rules deliver them: for fixtures that fill cds_Relatorio
// directly.
inline QList<data::FieldDef> reportRowFields()
{
    using data::FieldType;
    return {
        {"SIF", FieldType::String},
        {"CODIGO_RASTREABILIDADE", FieldType::String},
        {"QUANTIDADE", FieldType::Int32},
        {"VOLUME", FieldType::Int32},
        {"PESO", FieldType::Double},
        {"CODIGO_PRODUTO", FieldType::Int32},
        {"DESCRICAO_PRODUTO", FieldType::String},
        {"CONSERVACAO", FieldType::String},
        {"DESTINO", FieldType::String},
        {"CLASSIFICACAO", FieldType::String},
        {"LINHA_PRODUCAO", FieldType::String},
        {"ID_LINHA_PRODUCAO", FieldType::Int32},
        {"DATA_ABATE", FieldType::DateTimeStamp},
        {"USUARIO", FieldType::String},
    };
}
