#pragma once
// Le profil que le service rend après un changement fait dans « Mon profil »
// (un nom, une photo) : la barre latérale et les autres écrans qui montrent le
// compte le suivent sans attendre la connexion suivante.

#include "Core/Modeles/Models/Profil.h"

#include <QtCore/QObject>

class ProfilPublie final : public QObject {
    Q_OBJECT
public:
    static ProfilPublie& partage();
    void publier(const Profil& profil);

signals:
    void publie(const Profil& profil);
};
