package org.libsdl.app;

/** The members of SDL's activity that TrelixActivity overrides (see the README beside). */
public class SDLActivity {
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    protected String getMainFunction() {
        return "SDL_main";
    }
}
