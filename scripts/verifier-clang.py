#!/usr/bin/env python3
"""Chaque unité de compilation d'une construction, compilée par clang++-14 aux
options du fuzz (QUOREL_DRAPEAUX_CLANG), sans rien produire (-fsyntax-only).

    scripts/verifier-clang.py <construction> [travaux] [arbre déjà compilé par clang]

Les en-têtes précompilés de g++ ne servent pas à clang : les siens se refont
d'abord, dans <construction>/clang-14/, chacun aux options de sa cible. Une
unité que l'arbre donné (celui du fuzz) a déjà compilée, lue dans son journal
de ninja, ne se revérifie pas.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import time

DRAPEAUX = shlex.split(os.environ.get("QUOREL_DRAPEAUX_CLANG", ""))
# Des options de g++ que clang ne connaît pas ; celles des sanitizers viennent du fuzz.
ECARTEES = {"-Wno-subobject-linkage", "-Winvalid-pch", "-Wno-maybe-uninitialized"}


def nettoyer(arguments, sans_entree=False):
    sortie = []
    sauter = False
    for a in arguments[1:]:
        if sauter:
            sauter = False
            continue
        if a == "-o" or (sans_entree and a == "-c"):
            sauter = True
            continue
        if a in ECARTEES or a.startswith(("-fsanitize", "-fno-sanitize")):
            continue
        sortie.append(a)
    return ["clang++-14", *sortie, *DRAPEAUX]


def objet(arguments):
    return arguments[arguments.index("-o") + 1] if "-o" in arguments else None


def deja_compilees(arbre):
    """Les objets que le journal de ninja de cet arbre dit produits."""
    faits = set()
    journal = os.path.join(arbre, ".ninja_log")
    if os.path.exists(journal):
        for ligne in open(journal):
            champs = ligne.rstrip("\n").split("\t")
            if len(champs) >= 4 and champs[3].endswith(".o"):
                faits.add(champs[3])
    return faits


def lancer(commande, dossier):
    r = subprocess.run(commande, cwd=dossier, capture_output=True, text=True)
    return r.returncode, r.stderr


def main():
    construction = os.path.abspath(sys.argv[1])
    travaux = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    faites = deja_compilees(sys.argv[3]) if len(sys.argv) > 3 else set()
    unites = json.load(open(os.path.join(construction, "compile_commands.json")))
    dossier_pch = os.path.join(construction, "clang-14")
    os.makedirs(dossier_pch, exist_ok=True)
    debut = time.monotonic()

    pch = {}
    for u in unites:
        if not u["file"].endswith("cmake_pch.hxx.cxx"):
            continue
        arguments = shlex.split(u["command"])
        entete = arguments[arguments.index("-include") + 1]
        commande = nettoyer(arguments, sans_entree=True)
        i = commande.index("-include")
        del commande[i:i + 2]
        pch[entete] = os.path.join(dossier_pch, os.path.basename(os.path.dirname(entete)) + ".pch")
        etat, erreurs = lancer(
            [*commande, "-Wno-pragma-system-header-outside-header", entete, "-o", pch[entete]], u["directory"])
        if etat:
            print(erreurs)
            print(f"!! clang 14 : l'en-tête précompilé {entete} ne se compile pas")
            return 1

    def verifier(u):
        commande = nettoyer(shlex.split(u["command"]))
        if "-include" in commande:
            i = commande.index("-include")
            if commande[i + 1] in pch:
                commande[i:i + 2] = ["-include-pch", pch[commande[i + 1]]]
        return (u, *lancer([*commande, "-fsyntax-only"], u["directory"]))

    a_verifier = [u for u in unites
                  if not u["file"].endswith("cmake_pch.hxx.cxx") and objet(shlex.split(u["command"])) not in faites]
    echecs = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=travaux) as pool:
        for u, etat, erreurs in pool.map(verifier, a_verifier):
            if etat:
                echecs += 1
                print(f"!! clang 14 : {os.path.relpath(u['file'], construction)}")
                print("\n".join(erreurs.splitlines()[:30]))
    duree = round(time.monotonic() - debut)
    autres = len(unites) - len(pch) - len(a_verifier)
    if echecs:
        print(f"!! clang 14 : {echecs} unité(s) sur {len(a_verifier)} ne compilent pas ({duree} s)")
        return 1
    print(f"== clang 14 : les {len(a_verifier)} unités compilent ({duree} s)"
          + (f", et les {autres} de l'arbre du fuzz" if autres else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
