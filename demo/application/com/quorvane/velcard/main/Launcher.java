package com.quorvane.velcard.main;

/**
 * The demo application: it shows what the launcher handed it (system properties, arguments,
 * JAVA_HOME) and then runs on past the launcher's two-second wait, so that the launcher ends
 * with 0 while the application is still running.
 */
public final class Launcher {
  private static final String PROPERTY_PREFIX = "com.quorvane.tessfold.";
  private static final int RUN_ON_SECONDS = 4;

  private Launcher() {}

  public static void main(String[] args) throws InterruptedException {
    System.out.println("Quorvane Tessfold demo application started");
    System.out.println("  JAVA_HOME  " + System.getenv("JAVA_HOME"));
    System.out.println("  java.home  " + System.getProperty("java.home") + "  (the JVM that runs it)");
    System.out.println("  user.dir   " + System.getProperty("user.dir") + "  (working folder)");
    System.out.println("System properties " + PROPERTY_PREFIX + "*:");
    System.getProperties().stringPropertyNames().stream()
        .filter(key -> key.startsWith(PROPERTY_PREFIX))
        .sorted()
        .forEach(key -> System.out.println("  " + key + "=" + System.getProperty(key)));
    System.out.println("Arguments (" + args.length + "):");
    for (int i = 0; i < args.length; i++) {
      System.out.println("  [" + i + "] <" + args[i] + ">");
    }
    System.out.println("Running on for " + RUN_ON_SECONDS + " s, past the launcher's 2-second wait...");
    Thread.sleep(RUN_ON_SECONDS * 1000L);
    System.out.println("Quorvane Tessfold demo application finished");
  }
}
