#pragma once
// Les liaisons que les vues des blocs se passent : un champ d'un bloc tenu en
// phase avec la liaison du bloc, et la liaison constante d'un aperçu.

#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "UI/Composants/Liaison.h"

// Une liaison sur un champ du bloc : elle suit le bloc et l'écrit.
template <typename T>
Liaison<T>* champDuBloc(Liaison<BlocNote>* bloc, T BlocNote::*champ, QObject* parent) {
    auto* l = new Liaison<T>(bloc->valeur().*champ, parent);
    QObject::connect(bloc, &LiaisonBase::change, l, [bloc, l, champ] { l->definir(bloc->valeur().*champ); });
    QObject::connect(l, &LiaisonBase::change, l, [bloc, l, champ] {
        if (bloc->valeur().*champ == l->valeur())
            return;
        BlocNote b = bloc->valeur();
        b.*champ = l->valeur();
        bloc->definir(std::move(b));
    });
    return l;
}

// Une liaison constante : ce qui s'y écrit est aussitôt défait.
template <typename T>
Liaison<T>* liaisonConstante(T valeur, QObject* parent) {
    auto* l = new Liaison<T>(valeur, parent);
    QObject::connect(l, &LiaisonBase::change, l, [l, valeur] { l->definir(valeur); });
    return l;
}
